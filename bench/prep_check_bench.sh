#!/usr/bin/env bash
# Times `pedscreen-prep check` against pedscreen's own processor time on the
# same file: the 2,000,000-record stream file (pedscreen reads it through and
# stops at its record capacity) and a family study of about 30,000 records.
#
#   bench/prep_check_bench.sh [REPEATS]      (default 5)
#
# Sourced, it only defines bench_check BUILD WORK REPEATS, for a larger
# script that has built pedscreen, pedscreen-prep, generate_pedigree and
# measure_run in
# BUILD and has a scratch directory WORK.
set -euo pipefail

# The median processor seconds (user and system) of REPEATS runs of a
# command, measured by measure_run, whose clock is finer than time(1)'s.
median_cpu_seconds() {
  local repeats=$1
  shift
  local k
  for ((k = 0; k < repeats; k++)); do
    "$measure" "$work_times" "$@" >/dev/null 2>&1 || true
    awk '{printf "%.4f\n", $2}' "$work_times"
  done | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

bench_check() {
  local build work repeats=$3
  build=$(cd "$1" && pwd)
  work=$(cd "$2" && pwd)
  local pedscreen=$build/analysis/pedscreen
  local prep=$build/prep/pedscreen-prep
  local generate=$build/bench/generate_pedigree
  measure=$build/bench/measure_run
  work_times=$work/check_times
  # A caller that has written these inputs already keeps them.
  [[ -f $work/stream.ped ]] || "$generate" stream > "$work/stream.ped"
  [[ -f $work/study.ped ]] || "$generate" study > "$work/study.ped"
  echo "Processor seconds, median of $repeats runs; ratio = check / pedscreen."
  printf '%-22s %9s %12s %12s %7s %6s\n' input records pedscreen_s check_s ratio goal
  local file records ped chk
  for file in stream.ped study.ped; do
    records=$(($(wc -l < "$work/$file") - 1))
    # pedscreen keeps 20 characters of the name: run it beside the file.
    ped=$(cd "$work" && printf '%s\n-9\n\n' "$file" > answers &&
          median_cpu_seconds "$repeats" sh -c 'exec "$0" < answers' "$pedscreen")
    chk=$(median_cpu_seconds "$repeats" "$prep" check "$work/$file")
    printf '%-22s %9d %12s %12s %7s %6s\n' "$file" "$records" "$ped" "$chk" \
      "$(awk -v a="$chk" -v b="$ped" 'BEGIN {if (b > 0) printf "%.1f", a / b; else print "-"}')" "1.0"
  done
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  repeats=${1:-5}
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=$root/build-bench
  echo "Building release binaries in $build ..."
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEDSCREEN_BENCH=ON \
        -DPEDSCREEN_TESTS=OFF -DPEDSCREEN_TOOLS=OFF >/dev/null
  cmake --build "$build" -j2 --target pedscreen pedscreen-prep generate_pedigree \
        measure_run >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  bench_check "$build" "$work" "$repeats"
fi
