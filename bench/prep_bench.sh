#!/usr/bin/env bash
# Times pedscreen-prep against pedscreen's own processor time on the same
# records: convert on the 2,000,000-record stream file and on a
# 30,000-record CSV written here (text ids, quoted fields, NA, M/F), whose
# records in pedscreen's layout are pedscreen's yardstick; then check, by
# bench/prep_check_bench.sh; then both on the stream file against
# pedscreen, pedscreen-large and mawk summing one column.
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
cmake --build "$build" -j2 --target pedscreen pedscreen-large pedscreen-prep \
      generate_pedigree measure_run read_every_field >/dev/null
pedscreen=$build/analysis/pedscreen
pedscreen_large=$build/analysis/pedscreen-large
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

# The stream file in context. pedscreen stops at its record capacity, having
# skimmed the rest of the file for its line count; check and convert read,
# check and write all 2,000,000 records. Beside it: pedscreen-large, which
# screens the whole file; bench/read_every_field, which converts every field
# and checks nothing, the least a program that reads every record does; and
# mawk summing one column of it.
echo
echo "The stream file: processor seconds, median of $repeats runs, and check and convert against each."
printf '%-34s %10s %9s %9s\n' yardstick seconds check/it convert/it
stream_check=$(median_cpu_seconds "$repeats" "$prep" check "$work/stream.ped")
stream_convert=$(median_cpu_seconds "$repeats" "$prep" convert "$work/stream.ped" \
                 -o "$work/converted.ped" --missing -9)
for name in pedscreen pedscreen-large read_every_field "mawk '{s+=\$6}'"; do
  case $name in
    pedscreen) program=$pedscreen ;;
    pedscreen-large) program=$pedscreen_large ;;
    *) program= ;;
  esac
  if [[ $name == read_every_field ]]; then
    seconds=$(median_cpu_seconds "$repeats" "$build/bench/read_every_field" "$work/stream.ped")
  elif [[ -n $program ]]; then
    seconds=$(cd "$work" && printf 'stream.ped\n-9\n\n' > answers &&
              median_cpu_seconds "$repeats" sh -c 'exec "$0" < answers' "$program")
  elif command -v mawk >/dev/null; then
    seconds=$(median_cpu_seconds "$repeats" mawk '{s+=$6} END{print s}' "$work/stream.ped")
  else
    continue
  fi
  printf '%-34s %10s %9s %9s\n' "$name" "$seconds" \
    "$(awk -v a="$stream_check" -v b="$seconds" 'BEGIN {printf "%.2f", a / b}')" \
    "$(awk -v a="$stream_convert" -v b="$seconds" 'BEGIN {printf "%.2f", a / b}')"
done
echo "(check $stream_check s, convert $stream_convert s)"
