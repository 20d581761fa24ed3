# Installs the build into a fresh prefix and checks that everything landed
# under it: the programs this build made and their manual pages, and the
# README with every file it walks through. Run by ctest:
#   cmake -DBUILD=<build dir> -DPREFIX=<dir> -DSOURCE=<source root>
#         "-DPROGRAMS=<program;...>" -P this file
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected share/doc/pedscreen/README.md)
foreach(program ${PROGRAMS})
  list(APPEND expected bin/${program} share/man/man1/${program}.1)
endforeach()
# Every example: the README's commands run in the folder of examples.
file(GLOB examples RELATIVE ${SOURCE} ${SOURCE}/examples/*)
# Every file the README links to, relative to itself (its pictures).
file(READ ${SOURCE}/README.md readme)
string(REGEX MATCHALL "(\\]\\(|src=\")[A-Za-z0-9_./-]+" links "${readme}")
list(TRANSFORM links REPLACE "^(\\]\\(|src=\")" "")
list(FILTER links EXCLUDE REGEX "^(https?:|#)")
foreach(path ${examples} ${links})
  list(APPEND expected share/doc/pedscreen/${path})
endforeach()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed under the prefix: ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
