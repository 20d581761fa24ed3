#!/bin/sh
# Prints each skipped test of the last ctest run in BUILD_DIR with the reason
# it gave, since ctest itself only marks it "Skipped":
#
#   tools/skipped_tests.sh BUILD_DIR
#
# Reasons are a GoogleTest skip's message, a line "skipped: WHY" of a test of
# its own, and the reasons of testthat's skips inside the R package's test.
set -eu
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  # Each reason once, though a test may print it before its skip.
  function add(line) {
    if (!(line in seen)) lines[++count] = "  " line
    seen[line] = 1
  }
  function flush_skip() {
    if (reason == "") reason = "(no reason given)"
    add(name ": " reason)
    in_skip = 0
  }
  /^[0-9]+\/[0-9]+ Testing: / { name = $3; in_skip = 0; in_testthat = 0; next }
  # GoogleTest: "FILE:LINE: Skipped", the message, then "[  SKIPPED ] TEST".
  /^[^ ].*:[0-9]+: Skipped$/ { in_skip = 1; reason = ""; next }
  in_skip && /^\[  SKIPPED \]/ { flush_skip(); next }
  in_skip {
    if ($0 != "") reason = reason (reason == "" ? "" : " ") $0
    next
  }
  /^skipped: / { add(name ": " substr($0, 10)); next }
  # testthat: under a heading "== Skipped ==", lines "N. TITLE (FILE:LINE) - Reason: WHY".
  /^(══|==) / { in_testthat = ($2 == "Skipped"); next }
  in_testthat && /^[0-9]+\. .* - Reason: / {
    test = $0
    sub(/^[0-9]+\. /, "", test)
    add(name ": " test)
    next
  }
  END {
    if (count == 0) exit
    print "Skipped, and why:"
    for (i = 1; i <= count; ++i) print lines[i]
  }
' "$log"
