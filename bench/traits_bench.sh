#!/usr/bin/env bash
# Times the screen of a many-trait family study in one run: a simulated study
# (bench/simulate_family_study.cpp: a PLINK-style .fam and a phenotype file
# of log-normal traits, with errors and sample swaps planted) screened by
#
#   pedscreen-prep run study.fam --pheno study.pheno --all-traits --transform log
#
# against a yardstick under mawk that reads every value of the phenotype
# file once, summing them. For each the bench prints the processor time
# (user and system, the programs it waited for included), the wall time and
# the peak resident memory (of the largest single process), then the ratio of
# the processor times. When the run writes persons.tsv (one row per person,
# most discordant across the traits first), it also counts the planted swaps
# among its first rows.
#
#   bench/traits_bench.sh BUILD_DIR [PEOPLE] [TRAITS]      (default 2000 50)
#
# BUILD_DIR is a build configured with -DPEDSCREEN_BENCH=ON, where pedscreen,
# pedscreen-prep and simulate_family_study (and measure_run, for the finest
# clock) have been built.
set -euo pipefail

usage() {
  echo "usage: bench/traits_bench.sh BUILD_DIR [PEOPLE] [TRAITS]" >&2
  exit 2
}
[[ $# -ge 1 && $# -le 3 ]] || usage
[[ -d $1 ]] || { echo "traits_bench: no build directory $1" >&2; exit 2; }
build=$(cd "$1" && pwd)
people=${2:-2000}
traits=${3:-50}
[[ $people =~ ^[0-9]+$ && $traits =~ ^[0-9]+$ && $people -gt 0 && $traits -gt 0 ]] || usage

prep=$build/prep/pedscreen-prep
generate=$build/bench/simulate_family_study
measure=$build/bench/measure_run
for program in "$build/analysis/pedscreen" "$prep" "$generate"; do
  if [[ ! -x $program ]]; then
    echo "traits_bench: $program is missing: configure the build with" \
         "-DPEDSCREEN_BENCH=ON and build pedscreen, pedscreen-prep and" \
         "simulate_family_study" >&2
    exit 1
  fi
done
if ! command -v mawk >/dev/null; then
  echo "traits_bench: mawk is missing (apt-get install mawk): no yardstick" >&2
  exit 1
fi
# pedscreen-prep runs the pedscreen it finds on the PATH.
export PATH="$build/analysis:$PATH"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command with its output in files of $work and sets the globals
# wall, cpu (seconds), rss (KiB, or - when unknown) and status: by
# measure_run when built, else by time(1), else by the shell's own count of
# its children's times (no memory figure then).
measure() {
  local name=$1
  shift
  if [[ -x $measure ]]; then
    "$measure" "$work/$name.result" "$@" >"$work/$name.out" 2>"$work/$name.err" || true
    read -r wall cpu rss status <"$work/$name.result"
  elif [[ -x /usr/bin/time ]]; then
    /usr/bin/time -o "$work/$name.result" -f '%e %U %S %M %x' "$@" \
      >"$work/$name.out" 2>"$work/$name.err" || true
    read -r wall user system rss status < <(tail -n 1 "$work/$name.result")
    cpu=$(awk -v u="$user" -v s="$system" 'BEGIN {printf "%.2f", u + s}')
  else
    local start end
    start=$(date +%s.%N)
    # In a subshell of its own, the second line of `times` is the command's.
    (
      status=0
      "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
      echo "$status" >"$work/$name.status"
      times >"$work/$name.result"
    )
    end=$(date +%s.%N)
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}')
    cpu=$(awk 'NR == 2 {
        n = 0
        for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); n += 60 * t[1] + t[2] }
        printf "%.3f", n }' "$work/$name.result")
    rss=-
    status=$(cat "$work/$name.status")
  fi
}

mebibytes() { awk -v k="$1" 'BEGIN {if (k == "-") print "-"; else printf "%.1f", k / 1024}'; }
show() {
  printf '%-22s %10s %10s %10s %7s\n' "$1" "$cpu" "$wall" "$(mebibytes "$rss")" "$status"
}

study=$work/study
measure generate "$generate" "$study" "$people" "$traits"
if [[ $status != 0 ]]; then
  cat "$work/generate.err" >&2
  exit 1
fi
swaps=$(grep -c '^swap ' "$study.planted" || true)
errors=$(grep -c '^error ' "$study.planted" || true)
echo "Study: $(wc -l <"$study.fam") people, $traits traits," \
     "$(awk -v b="$(wc -c <"$study.pheno")" 'BEGIN {printf "%.1f", b / 1048576}') MB" \
     "of phenotypes; planted $errors errors and $swaps swaps"
echo
printf '%-22s %10s %10s %10s %7s\n' measure cpu_s wall_s peak_MB status
show "simulate_family_study"

results=$work/results
measure run "$prep" run "$study.fam" --pheno "$study.pheno" --all-traits \
  --transform log -d "$results" --no-plot
run_cpu=$cpu run_status=$status
show "pedscreen-prep run"

measure mawk mawk '{for(i=3;i<=NF;i++) s+=$i} END{print s}' "$study.pheno"
mawk_cpu=$cpu
show "mawk sum (yardstick)"

echo
echo "ratio run/yardstick, processor time:" \
     "$(awk -v a="$run_cpu" -v b="$mawk_cpu" 'BEGIN {
          if (b > 0) printf "%.1f", a / b; else print "- (the yardstick took less than the clock shows)"}')"
if [[ $run_status != 0 ]]; then
  echo "pedscreen-prep run ended with status $run_status; the end of its errors:"
  tail -n 5 "$work/run.err"
fi

# The planted swaps among the first 2 x swaps people of persons.tsv: a swap
# is found when both its children are there.
if [[ -f $results/persons.tsv ]]; then
  awk -v top=$((2 * swaps)) '
    FILENAME ~ /planted$/ {
      if ($1 == "swap") { one[++n] = $2 " " $3; other[n] = $4 " " $5 }
      next
    }
    /^#/ || (rows == 0 && $1 == "FID" && $2 == "IID") { next }
    rows < top { seen[$1 " " $2] = 1; rows++ }
    END {
      for (k = 1; k <= n; k++) {
        both += (one[k] in seen) && (other[k] in seen)
        people += (one[k] in seen) + (other[k] in seen)
      }
      printf "persons.tsv: %d of %d swaps found among its first %d rows" \
             " (%d of the %d swapped children there)\n", both, n, top, people, 2 * n
    }' "$study.planted" "$results/persons.tsv"
else
  echo "persons.tsv: not written by this run"
fi
[[ $run_status == 0 ]]
