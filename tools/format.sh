#!/usr/bin/env bash
# Formats every tracked C++ source and header with the project's .clang-format.
#
#   tools/format.sh           rewrite the files in place
#   tools/format.sh --check   change nothing; list what would change, fail if any
#
# CLANG_FORMAT names the program (default: clang-format). Different major
# versions may lay out the same code differently: format with one version.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "$format is missing (Debian: apt-get install clang-format)" >&2
  exit 1
fi

mode=(-i)
case ${1:-} in
  "") ;;
  --check) mode=(--dry-run -Werror) ;;
  *) echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
esac

git ls-files -z '*.h' '*.cpp' | xargs -0 "$format" --style=file "${mode[@]}"
