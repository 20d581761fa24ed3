#!/usr/bin/env bash
# Times pedscreen-prep against pedscreen's own processor time on the same
# records: convert on the 2,000,000-record stream file and on a
# 30,000-record CSV written here (text ids, quoted fields, NA, M/F), whose
# records in pedscreen's layout are pedscreen's yardstick; then check, by
# bench/prep_check_bench.sh.
#
#   bench/prep_bench.sh [REPEATS]      (default 3)
#
# Goals: convert within 2x and check within 1x of pedscreen's processor time.
set -euo pipefail

repeats=${1:-3}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PREP_BENCH_BUILD:-$root/build-bench}

echo "Building release binaries in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEDSCREEN_BENCH=ON \
      -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target pedscreen pedscreen-prep generate_pedigree measure_run >/dev/null
pedscreen=$build/analysis/pedscreen
prep=$build/prep/pedscreen-prep
generate=$build/bench/generate_pedigree
measure=$build/bench/measure_run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# bench_check and median_cpu_seconds, which times a command by measure_run.
# shellcheck source=prep_check_bench.sh
source "$root/bench/prep_check_bench.sh"
work_times=$work/result

"$generate" stream > "$work/stream.ped"
"$generate" study=30000 > "$work/study.ped"
# The study as an R data frame written by write.csv.
awk 'NR == 1 {print "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"height\""; next}
     function person(x) { return x == 0 ? "NA" : "\"P" x "\"" }
     {printf "\"F%s\",%s,%s,%s,\"%s\",%s\n", $1, person($2), person($3), person($4),
             $5 == 1 ? "M" : "F", $6 == -9 ? "NA" : $6}' "$work/study.ped" > "$work/study.csv"

echo
echo "convert: processor seconds, median of $repeats runs; ratio = convert / pedscreen (goal 2.0)"
printf '%-12s %9s %12s %12s %7s\n' input records pedscreen_s convert_s ratio
missed=0
for pair in stream.ped:stream.ped study.csv:study.ped; do
  input=${pair%%:*}
  yardstick=${pair#*:}
  records=$(($(wc -l < "$work/$input") - 1))
  ped=$(cd "$work" && printf '%s\n-9\n\n' "$yardstick" > answers &&
        median_cpu_seconds "$repeats" sh -c 'exec "$0" < answers' "$pedscreen")
  conv=$(median_cpu_seconds "$repeats" "$prep" convert "$work/$input" -o "$work/converted.ped" --missing -9)
  ratio=$(awk -v a="$conv" -v b="$ped" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')
  awk -v r="$ratio" 'BEGIN {exit !(r == "-" || r > 2.0)}' && missed=1
  printf '%-12s %9d %12s %12s %7s\n' "$input" "$records" "$ped" "$conv" "$ratio"
done
[[ $missed == 0 ]] && echo "convert: goal met" || echo "convert: goal MISSED"

echo
bench_check "$build" "$work" "$repeats"
