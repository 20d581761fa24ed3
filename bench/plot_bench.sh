#!/usr/bin/env bash
# Times pedscreen-plot on the largest reports it meets: the report of the
# generated `flagged` pedigree (35,000 pairs, the pair capacity) and, when
# the shared real pedigrees are beside the project, the largest real report.
#
#   bench/plot_bench.sh [REPEATS]      (default 5)
#
# Prints the median processor time (user and system) of whole runs with its
# spread, the median wall time, the peak resident memory and the size of the
# SVG. The target: well under a second at the pair capacity (held at 0.5 s of
# processor time) and an SVG under 1 MB.
set -euo pipefail

repeats=${1:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench
real_data=$root/../shared/testdata/pedigrees
time_limit_ms=500
size_limit=1000000

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEDSCREEN_BENCH=ON \
      -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target pedscreen pedscreen-plot generate_pedigree measure_run >/dev/null
pedscreen=$build/analysis/pedscreen
plot=$build/plot/pedscreen-plot
generate=$build/bench/generate_pedigree
measure=$build/bench/measure_run

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the report of pedigree $1 (missing value $2) into folder $3.
report_of() {
  mkdir -p "$3"
  cp "$1" "$3/in.ped"
  (cd "$3" && printf 'in.ped\n%s\n\n' "$2" | "$pedscreen" >/dev/null 2>&1) || true
}

pairs_of() { awk 'rows {n++} /^     fam    fa/ {rows = 1} END {print n + 0}' "$1"; }

reports=()
"$generate" flagged > "$work/flagged.ped"
report_of "$work/flagged.ped" -9 "$work/flagged"
reports+=("flagged|$work/flagged/outlier.out")

if [[ -d $real_data ]]; then
  best=0 best_name=""
  for ped in "$real_data"/*.ped; do
    name=$(basename "$ped" .ped)
    report_of "$ped" -9 "$work/$name"
    n=$(pairs_of "$work/$name/outlier.out")
    if (( n > best )); then best=$n best_name=$name; fi
  done
  [[ -n $best_name ]] && reports+=("largest real|$work/$best_name/outlier.out")
else
  echo "(no shared real pedigrees beside the project: the real report is left out)"
fi

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo
echo "pedscreen-plot, $repeats runs each; processor time in ms (median, min-max)"
printf '%-14s %7s %9s %-17s %8s %8s %10s\n' report pairs flagged "cpu ms" "wall ms" "RSS MB" "SVG bytes"
missed=0
for entry in "${reports[@]}"; do
  label=${entry%%|*} report=${entry#*|}
  : > "$work/times"; : > "$work/walls"; : > "$work/rss"
  for ((i = 0; i < repeats; i++)); do
    "$measure" "$work/result" "$plot" "$report" "$work/out.svg" > "$work/summary"
    read -r wall cpu rss status < "$work/result"
    [[ $status == 0 ]] || { echo "pedscreen-plot failed on $label"; exit 1; }
    awk -v s="$cpu" 'BEGIN {printf "%.1f\n", 1000 * s}' >> "$work/times"
    awk -v s="$wall" 'BEGIN {printf "%.1f\n", 1000 * s}' >> "$work/walls"
    echo "$rss" >> "$work/rss"
  done
  cpu_ms=$(median < "$work/times")
  spread="$cpu_ms ($(sort -n "$work/times" | head -1)-$(sort -n "$work/times" | tail -1))"
  size=$(wc -c < "$work/out.svg")
  flagged=$(sed -E 's/.*: [0-9]+ pairs?, ([0-9]+) flagged.*/\1/' "$work/summary")
  printf '%-14s %7s %9s %-17s %8s %8s %10s\n' "$label" "$(pairs_of "$report")" "$flagged" "$spread" \
    "$(median < "$work/walls")" "$(sort -n "$work/rss" | tail -1 | awk '{printf "%.1f", $1 / 1024}')" "$size"
  awk -v t="$cpu_ms" -v l="$time_limit_ms" 'BEGIN {exit !(t <= l)}' || missed=1
  (( size < size_limit )) || missed=1
done
echo "targets: at most $time_limit_ms ms of processor time and $size_limit bytes of SVG per report"
[[ $missed == 0 ]] && echo "plot targets met" || echo "some plot targets MISSED"
