#!/bin/sh
# Builds the R package with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs its testthat tests in an R that preloads the sanitizer runtimes, so
# a fault in the package's C++ code stops the tests where it happens. R itself
# is not built with the sanitizers; its own allocations are not checked, and
# leak detection is off because R keeps much of what it allocates until exit.
#
#   tools/r_sanitized_tests.sh [BUILD_DIR]
#
# BUILD_DIR (default build) holds the programs the tests compare with.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cat >"$work/Makevars" <<MAKEVARS
CXXFLAGS = $flags
CXX20FLAGS = $flags
LDFLAGS = -fsanitize=address,undefined
MAKEVARS

R_MAKEVARS_USER="$work/Makevars" \
PEDSCREEN_R_PRELOAD="$(g++ -print-file-name=libasan.so):$(g++ -print-file-name=libubsan.so)" \
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  sh "$src/tests/r_package.sh" "$src" "$build" "$work/package"
grep -q -- -fsanitize=address "$work/package/install.log" ||
  { echo "the package was not built sanitized" >&2; exit 1; }
