#!/usr/bin/env bash
# Times pedscreen-prep against pedscreen's own processor time on the same
# records: convert on the 2,000,000-record stream file and on a
# 30,000-record CSV written here.
#
#   bench/prep_bench.sh [REPEATS]      (default 3)
set -euo pipefail

repeats=${1:-3}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench

echo "pedscreen-prep timings: to come"
