#!/bin/sh
# Builds the R package's source tarball as a user would (R CMD build), installs
# it into a library and runs its testthat tests beside the programs of this
# build and the real pedigrees.
#
#   tests/r_package.sh SOURCE_ROOT BUILD_DIR [OUT_DIR]
#
# OUT_DIR (default BUILD_DIR/r-package) receives the tarball, the library and
# the logs. The compiler flags may be set with R's R_MAKEVARS_USER; a
# PEDSCREEN_R_PRELOAD of libraries (sanitizer runtimes) is preloaded into the
# R that runs the tests, and the install then skips its load test, since the
# R that installs does not preload them.
set -eu
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
out=${3:-$build/r-package}
rm -rf "$out"
mkdir -p "$out/lib"
cd "$out"
if ! R CMD build --no-build-vignettes "$src/r" >build.log 2>&1; then
  cat build.log
  exit 1
fi
# Unless the caller names its own flags, the package is compiled with R's
# flags less the debugging information, which nearly doubles the time that
# its Rcpp and Eigen sources take to compile.
if [ -z "${R_MAKEVARS_USER:-}" ]; then
  flags=$(R CMD config CXX20FLAGS | sed -E 's/(^| )-g[^ ]*//g')
  printf 'CXX20FLAGS = %s\n' "$flags" >"$out/Makevars"
  R_MAKEVARS_USER="$out/Makevars"
  export R_MAKEVARS_USER
fi
load_test=
[ -z "${PEDSCREEN_R_PRELOAD:-}" ] || load_test=--no-test-load
if ! MAKEFLAGS=-j2 R CMD INSTALL $load_test --library="$out/lib" pedscreen_*.tar.gz >install.log 2>&1; then
  cat install.log
  exit 1
fi
LD_PRELOAD="${PEDSCREEN_R_PRELOAD:-${LD_PRELOAD:-}}" \
PEDSCREEN_BIN_DIR="$build/analysis" \
PEDSCREEN_PREP="$build/prep/pedscreen-prep" \
PEDSCREEN_PEDIGREES="$src/../shared/testdata/pedigrees" \
NOT_CRAN=true R_LIBS="$out/lib" \
  Rscript -e 'library(testthat); library(pedscreen)' \
          -e 'test_dir(commandArgs(TRUE)[1], reporter = "summary", stop_on_failure = TRUE)' \
          "$src/r/tests/testthat"
