#!/usr/bin/env bash
# Times pedscreen-large on generated family studies of 1,000,000 and
# 10,000,000 records: processor time, peak resident memory, the growth
# between the two sizes, and Mean and Var against a two-pass reference.
#
#   bench/large_bench.sh [REPEATS]      (default 3)
#
# Targets: linear growth (the processor time per record at ten million at
# most 1.5 times that at one million) and at most 300 MB of peak resident
# memory at one million records. Exits 1 if a run does not finish.
set -euo pipefail

repeats=${1:-3}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench
rss_limit_mb=300
growth_limit=1.5

echo "Building pedscreen-large in build-bench/ ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEDSCREEN_BENCH=ON \
      -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target pedscreen-large generate_pedigree measure_run >/dev/null
large=$build/analysis/pedscreen-large
generate=$build/bench/generate_pedigree
measure=$build/bench/measure_run
command -v mawk >/dev/null || { echo "mawk is missing (apt-get install mawk)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}'; }
maximum() { sort -g | tail -n1; }

echo
printf '%-16s %9s %9s  %-9s %9s %9s %8s  %-22s %-22s\n' input records pairs end \
  "cpu s" "us/rec" "RSS MB" "Mean Var reported" "Mean Var reference"
unexpected=0
declare -A per_record rss_mb
for records in 1000000 10000000; do
  dir=$work/study-$records
  mkdir -p "$dir"
  "$generate" "study=$records" > "$dir/large.ped"
  printf 'large.ped\n-9\n\n' > "$dir/answers"
  : > "$dir/times"; : > "$dir/rss"
  for ((k = 0; k < repeats; k++)); do
    (cd "$dir" && "$measure" "$dir/result" "$large" < answers > stdout 2> stderr) || true
    read -r _ seconds rss status < "$dir/result"
    echo "$seconds" >> "$dir/times"; echo "$rss" >> "$dir/rss"
  done
  end=finished
  if [[ $status != 0 ]] || ! grep -q 'PROGRAM IS FINISHED' "$dir/stderr"; then
    end="status $status"; unexpected=1
  fi
  pairs=$(awk 'rows {n++} /^     fam    fa/ {rows = 1} END {print n + 0}' "$dir/outlier.out")
  reported=$(awk '/^HEIGHT/ {print $5, $6}' "$dir/outlier.out")
  # Mean first, then the squared deviations from it: no cancellation.
  reference=$(mawk 'NR > 1 && $6 != -9 {n++; s += $6} END {printf "%.10f\n", s / n}' "$dir/large.ped" |
    { read -r mean; mawk -v m="$mean" 'NR > 1 && $6 != -9 {n++; d = $6 - m; q += d * d}
        END {printf "%.4f %.4f", m, q / (n - 1)}' "$dir/large.ped"; })
  cpu=$(median < "$dir/times")
  per_record[$records]=$(awk -v s="$cpu" -v n="$records" 'BEGIN{printf "%.4f", 1e6 * s / n}')
  rss_mb[$records]=$(maximum < "$dir/rss" | awk '{printf "%.1f", $1 / 1024}')
  printf '%-16s %9s %9s  %-9s %9.3f %9s %8s  %-22s %-22s\n' "study=$records" "$records" "$pairs" \
    "$end" "$cpu" "${per_record[$records]}" "${rss_mb[$records]}" "$reported" "$reference"
  rm -f "$dir/large.ped"
done

read -r growth verdict < <(awk -v a="${per_record[1000000]}" -v b="${per_record[10000000]}" \
    -v r="${rss_mb[1000000]}" -v gl="$growth_limit" -v rl="$rss_limit_mb" 'BEGIN{
      g = b / a
      printf "%.2f %s\n", g, (g <= gl && r <= rl) ? "ok" : "MISSED"}')
echo
echo "growth 1,000,000 -> 10,000,000 records: processor time per record x$growth" \
     "(target <= x$growth_limit), peak RSS ${rss_mb[1000000]} -> ${rss_mb[10000000]} MB" \
     "(target <= $rss_limit_mb MB at 1,000,000): $verdict"
echo "repeats: $repeats; processor time (user+system) is the median, RSS the peak"
exit $unexpected
