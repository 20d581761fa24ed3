#!/usr/bin/env bash
# Shows what adjusting for covariates does to the screen, on a simulated
# family study of heights (bench/simulate_study.cpp: men 13 cm taller than
# women, height falling with age, errors of 24 cm planted in a few
# children). The study is screened as it is and with --covar sex,age; for
# each run the bench prints the flag rates of brother-sister and same-sex
# pairs and their ratio, the planted errors found, and the people flagged
# that were not planted. The default study (3,000 families, about 19,000
# people) is as large as pedscreen takes, so that the rates, a few dozen
# pairs each, move little from seed to seed.
#
#   bench/adjustment_bench.sh [FAMILIES] [SEED]      (default 3000 19)
#
# Goals: with the adjustment, the two flag rates within a ratio of 1.3,
# and at least as many planted errors found as without it.
set -euo pipefail

families=${1:-3000}
seed=${2:-19}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ADJUSTMENT_BENCH_BUILD:-$root/build-bench}

echo "Building release binaries in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEDSCREEN_BENCH=ON \
      -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target pedscreen pedscreen-prep simulate_study >/dev/null
prep=$build/prep/pedscreen-prep
export PATH="$build/analysis:$PATH"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/simulate_study" "$work/study.csv" "$work/planted.txt" "$families" "$seed"

# One row of figures for a finished run in DIR/height.
figures() {
  local label=$1 folder=$2
  awk -v label="$label" '
    FILENAME ~ /planted/ { planted[$1 " " $2] = 1; nplanted++; next }
    FILENAME ~ /pedigree.ped$/ { if (FNR > 1) sex[$1 " " $2] = $5; next }
    FILENAME ~ /outlier.out$/ {
      if ($0 ~ /^E\(D2\)\+4SD\(D2\)=/) { sub(/^E\(D2\)\+4SD\(D2\)= */, ""); threshold = $0 + 0 }
      if ($0 ~ /id_1/ && $0 ~ /D2/) { rows = 1; next }
      if (rows && NF == 8) {
        same = sex[$1 " " $4] == sex[$1 " " $5]
        pairs[same]++
        if ($8 + 0 > threshold) flagged[same]++
      }
      next
    }
    /^#/ { next }
    { if (($1 " " $2) in planted) found++; else others++ }
    END {
      opposite = 100 * flagged[0] / pairs[0]; alike = 100 * flagged[1] / pairs[1]
      printf "%-16s %8.2f%% %8.2f%% %6.2f %7d/%d %7d\n", label, opposite, alike,
             (alike > 0 ? opposite / alike : 0), found, nplanted, others
    }' "$work/planted.txt" "$folder/height/pedigree.ped" "$folder/height/outlier.out" \
       "$folder/height/outliers.txt"
}

"$prep" run "$work/study.csv" --trait height -d "$work/raw" --no-plot >/dev/null
"$prep" run "$work/study.csv" --trait height --covar sex,age -d "$work/adjusted" \
        --no-plot >/dev/null

echo
echo "$(wc -l < "$work/study.csv") lines, $families families, $(wc -l < "$work/planted.txt") planted errors"
printf "%-16s %9s %9s %6s %9s %7s\n" "" "opposite" "same-sex" "" "planted" "others"
printf "%-16s %9s %9s %6s %9s %7s\n" "run" "flagged" "flagged" "ratio" "found" "flagged"
figures "raw height" "$work/raw"
figures "--covar sex,age" "$work/adjusted"
