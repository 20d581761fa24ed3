#!/usr/bin/env bash
# Times `pedscreen-prep check` and `convert` against the program that
# screens the same records, in processor time:
#   - the 2,000,000-record stream file against pedscreen-large, which screens
#     it (pedscreen stops there at its record capacity, having only skimmed
#     the rest of the file for its line count);
#   - a 30,000-record study in pedscreen's layout, and the same study as an R
#     data frame written by write.csv (text ids, quoted fields, NA, M/F),
#     against pedscreen on the study in its own layout.
# Goals: check within 1x and convert within 2x of the yardstick. Then the
# stream file in context: check and convert beside pedscreen,
# bench/read_every_field (every field converted, nothing checked: the least
# any reader of the whole file does) and mawk summing one column.
#
#   bench/prep_bench.sh [REPEATS]      (default 3)
set -euo pipefail

repeats=${1:-3}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PREP_BENCH_BUILD:-$root/build-bench}
check_goal=1.0
convert_goal=2.0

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

# The median processor seconds (user and system) of REPEATS runs of a
# command, measured by measure_run, whose clock is finer than time(1)'s.
median_cpu_seconds() {
  local k
  for ((k = 0; k < repeats; k++)); do
    "$measure" "$work/times" "$@" >/dev/null 2>&1 || true
    awk '{printf "%.4f\n", $2}' "$work/times"
  done | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

# A screening program run beside file $2, answered at its prompts: it
# keeps 20 characters of the name.
screen_seconds() {
  (cd "$work" && printf '%s\n-9\n\n' "$2" > answers &&
   median_cpu_seconds sh -c 'exec "$0" < answers' "$1")
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
missed_goal() { awk -v r="$1" -v g="$2" 'BEGIN {exit !(r == "-" || r > g)}'; }

"$generate" stream > "$work/stream.ped"
"$generate" study=30000 > "$work/study.ped"
awk 'NR == 1 {print "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"height\""; next}
     function person(x) { return x == 0 ? "NA" : "\"P" x "\"" }
     {printf "\"F%s\",%s,%s,%s,\"%s\",%s\n", $1, person($2), person($3), person($4),
             $5 == 1 ? "M" : "F", $6 == -9 ? "NA" : $6}' "$work/study.ped" > "$work/study.csv"

echo
echo "Processor seconds, median of $repeats runs; ratios to the yardstick" \
     "(goals: check $check_goal, convert $convert_goal)"
printf '%-11s %9s %-16s %9s %9s %7s %9s %7s\n' \
  input records yardstick yard_s check_s check/y convert_s conv/y
missed=0
stream_check= stream_convert=
for row in stream.ped:stream.ped:pedscreen-large study.ped:study.ped:pedscreen \
           study.csv:study.ped:pedscreen; do
  IFS=: read -r input same_records yardstick <<< "$row"
  case $yardstick in
    pedscreen-large) program=$pedscreen_large ;;
    *) program=$pedscreen ;;
  esac
  records=$(($(wc -l < "$work/$input") - 1))
  yard=$(screen_seconds "$program" "$same_records")
  missing=(--missing -9)
  [[ $input == *.csv ]] && missing=()
  chk=$(median_cpu_seconds "$prep" check "$work/$input" "${missing[@]}")
  conv=$(median_cpu_seconds "$prep" convert "$work/$input" -o "$work/converted.ped" \
         "${missing[@]}")
  check_ratio=$(ratio "$chk" "$yard")
  convert_ratio=$(ratio "$conv" "$yard")
  missed_goal "$check_ratio" "$check_goal" && missed=1
  missed_goal "$convert_ratio" "$convert_goal" && missed=1
  printf '%-11s %9d %-16s %9s %9s %7s %9s %7s\n' "$input" "$records" "$yardstick" \
    "$yard" "$chk" "$check_ratio" "$conv" "$convert_ratio"
  if [[ $input == stream.ped ]]; then stream_check=$chk stream_convert=$conv; fi
done
[[ $missed == 0 ]] && echo "check and convert: goals met" ||
  echo "check and convert: a goal MISSED"

echo
echo "The stream file in context: processor seconds, median of $repeats runs."
printf '%-34s %10s %9s %9s\n' program seconds check/it convert/it
for name in pedscreen read_every_field "mawk '{s+=\$6}'"; do
  case $name in
    pedscreen) seconds=$(screen_seconds "$pedscreen" stream.ped) ;;
    read_every_field)
      seconds=$(median_cpu_seconds "$build/bench/read_every_field" "$work/stream.ped") ;;
    *)
      command -v mawk >/dev/null || continue
      seconds=$(median_cpu_seconds mawk '{s+=$6} END{print s}' "$work/stream.ped") ;;
  esac
  printf '%-34s %10s %9s %9s\n' "$name" "$seconds" "$(ratio "$stream_check" "$seconds")" \
    "$(ratio "$stream_convert" "$seconds")"
done
