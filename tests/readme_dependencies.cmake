# The README's requirements name every package of tools/dependencies, the one
# list that make test, .ci/run and bench/run install from. Run by ctest:
#   cmake -DROOT=<source root> -P this file
file(STRINGS ${ROOT}/tools/dependencies entries REGEX "^[^# ]")
file(READ ${ROOT}/README.md readme)
string(REGEX MATCH "### Requirements\n.*" requirements "${readme}")
string(REGEX REPLACE "\n## .*" "" requirements "${requirements}")
set(unnamed)
foreach(entry ${entries})
  string(REGEX MATCH "^[^ ]+" package "${entry}")
  string(FIND "${requirements}" "`${package}`" at)
  if(at EQUAL -1)
    list(APPEND unnamed ${package})
  endif()
endforeach()
if(unnamed)
  message(FATAL_ERROR "tools/dependencies lists packages that the README's requirements do not name: ${unnamed}")
endif()
