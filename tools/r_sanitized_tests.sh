#!/bin/sh
# Builds the R package with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs its testthat tests in an R that preloads the sanitizer runtimes, so
# a fault in the package's C++ code stops the tests where it happens. R itself
# is not built with the sanitizers; its own allocations are not checked, and
# leak detection is off because R keeps much of what it allocates until exit.
# The install does not load the package: the R that installs it does not
# preload the runtimes.
#
#   tools/r_sanitized_tests.sh [BUILD_DIR]
#
# BUILD_DIR (default build) holds the programs the tests compare with.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lib"

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cat >"$work/Makevars" <<EOF
CXXFLAGS = $flags
CXX20FLAGS = $flags
LDFLAGS = -fsanitize=address,undefined
EOF

cd "$work"
R CMD build --no-build-vignettes "$src/r" >build.log 2>&1 || { cat build.log; exit 1; }
if ! R_MAKEVARS_USER="$work/Makevars" MAKEFLAGS=-j2 \
    R CMD INSTALL --no-test-load --library="$work/lib" pedscreen_*.tar.gz >install.log 2>&1; then
  cat install.log
  exit 1
fi
grep -q -- -fsanitize=address install.log || { echo "the package was not built sanitized" >&2; exit 1; }

runtimes="$(g++ -print-file-name=libasan.so):$(g++ -print-file-name=libubsan.so)"
LD_PRELOAD="$runtimes" \
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
PEDSCREEN_BIN_DIR="$build/analysis" \
PEDSCREEN_PREP="$build/prep/pedscreen-prep" \
PEDSCREEN_PEDIGREES="$src/../shared/testdata/pedigrees" \
NOT_CRAN=true R_LIBS="$work/lib" \
  Rscript -e 'library(testthat); library(pedscreen)' \
          -e 'test_dir(commandArgs(TRUE)[1], reporter = "summary", stop_on_failure = TRUE)' \
          "$src/r/tests/testthat"
