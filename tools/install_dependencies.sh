#!/bin/sh
# Installs the Debian packages of tools/dependencies that this machine lacks.
#
#   tools/install_dependencies.sh [--require] GROUP...
#
# GROUP is build, programs, tests, ci or bench (see tools/dependencies); `all`
# names every group. Run as root on a machine with apt-get, it installs what is
# missing (apt-get update, then apt-get install) and stops if that fails.
# Otherwise it names what is missing and prints the one command that installs
# it; it then goes on (status 0), since the build and the tests leave out what
# they cannot have and say so, or, with --require, stops with status 1.
# With nothing missing it prints nothing.
set -eu
list="$(dirname "$0")/dependencies"

require=no
if [ "${1:-}" = --require ]; then
  require=yes
  shift
fi
[ $# -gt 0 ] || set -- build programs tests
groups=" $* "
case "$groups" in *" all "*) groups=" build programs tests ci bench " ;; esac

present() {
  case "$1" in
    cmd:*) command -v "${1#cmd:}" >/dev/null 2>&1 ;;
    file:*) [ -e "${1#file:}" ] ;;
    r:*) command -v Rscript >/dev/null 2>&1 &&
      Rscript -e "quit(status = !requireNamespace('${1#r:}', quietly = TRUE))" >/dev/null 2>&1 ;;
    *)
      echo "tools/dependencies: unknown check \"$1\"" >&2
      exit 2
      ;;
  esac
}

missing=""
why=""
while read -r package group check needs; do
  case "$package" in "" | "#"*) continue ;; esac
  case "$groups" in *" $group "*) ;; *) continue ;; esac
  present "$check" && continue
  missing="$missing $package"
  why="$why  $package: $needs
"
done <"$list"
[ -n "$missing" ] || exit 0

printf 'Missing Debian packages (%s):\n%s' "$(echo $groups)" "$why"
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086 # one word per package
  apt-get install -y --no-install-recommends $missing
  exit 0
fi
echo "Install them with:"
echo "  sudo apt-get install -y --no-install-recommends$missing"
if [ "$require" = yes ]; then
  echo "(not run: this needs root and apt-get)" >&2
  exit 1
fi
echo "Going on without them: what needs them is left out of the build or skipped, saying why."
