# The layers of the project and the arrows between them: a folder includes
# its own files and those of the folders its arrows reach, directly or
# through others, and nothing else. The record layer stands under the
# analysis, and the analysis under nothing of the companion programs; the
# programs around the screen (analysis/program/) stand on the analysis, which
# includes nothing of them, since pedscreen-prep and R link it without them.
# pedscreen-plot includes nothing of pedscreen-prep, whose run draws its
# pictures with the plot's library and nothing else does, and the report
# reader they share (outlier_report) includes nothing of either. Inside
# pedscreen-prep the program (the files at prep/'s root) stands on its
# libraries, each one folder with one job, and the arrows only go down. A
# new include across a line fails the build's tests.
#
#   cmake -DROOT=<source tree> -P include_layering.cmake
#
# Includes are read as written: "dir/file.h" from the project root, and
# relative ones ("../dir/file.h") from the folder of the file that holds
# them. A name without a folder is the including file's own folder.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree to check) is not set")
endif()

set(prep_libraries read trait checker convert results run)
set(layers recordio analysis analysis/program outlier_report plot prep)
foreach(library ${prep_libraries})
  list(APPEND layers prep/${library})
endforeach()

# The arrows: what each layer stands on directly.
set(arrows_recordio "")
set(arrows_analysis recordio)
set(arrows_analysis/program analysis)
set(arrows_outlier_report analysis)
set(arrows_plot outlier_report)
set(arrows_prep prep/run prep/results prep/checker prep/convert prep/read)
set(arrows_prep/run prep/convert prep/results prep/checker prep/trait plot)
set(arrows_prep/checker prep/read prep/trait)
set(arrows_prep/convert prep/read prep/trait)
# The results read the key that convert wrote through the reader's lines and
# fields.
set(arrows_prep/results outlier_report prep/read)
set(arrows_prep/trait prep/read)
set(arrows_prep/read recordio analysis)

# Everything a layer may include: itself and all that its arrows reach.
foreach(layer ${layers})
  set(reach_${layer} ${layer})
  set(frontier ${arrows_${layer}})
  while(frontier)
    list(POP_FRONT frontier next)
    if(NOT next IN_LIST reach_${layer})
      list(APPEND reach_${layer} ${next})
      list(APPEND frontier ${arrows_${next}})
    endif()
  endwhile()
endforeach()

# The layer of a path relative to the root; empty when it is in none (a
# system header, a test's support file).
function(layer_of path result)
  set(layer "")
  if(path MATCHES "^prep/([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST prep_libraries)
      set(layer prep/${CMAKE_MATCH_1})
    else()
      set(layer prep)
    endif()
  elseif(path MATCHES "^analysis/program/")
    set(layer analysis/program)
  elseif(path MATCHES "^([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST layers)
      set(layer ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${result} "${layer}" PARENT_SCOPE)
endfunction()

set(breaches "")
foreach(top recordio analysis outlier_report plot prep)
  file(GLOB_RECURSE sources ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${ROOT} ${source})
    layer_of(${shown} layer)
    get_filename_component(folder ${source} DIRECTORY)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" path "${line}")
      if(NOT path MATCHES "/")
        continue()
      endif()
      if(path MATCHES "^\\.\\.?/")
        get_filename_component(path ${path} ABSOLUTE BASE_DIR ${folder})
        file(RELATIVE_PATH path ${ROOT} ${path})
      endif()
      layer_of(${path} included)
      if(included AND NOT included IN_LIST reach_${layer})
        string(APPEND breaches "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches)
  set(said "")
  foreach(layer ${layers})
    list(REMOVE_ITEM reach_${layer} ${layer})
    list(JOIN reach_${layer} ", " reach)
    if(NOT reach)
      set(reach "nothing of the project")
    endif()
    string(APPEND said "  ${layer}/ includes ${reach}\n")
  endforeach()
  message(FATAL_ERROR "Includes across the layers:\n${breaches}"
                      "Each folder includes only its own files and:\n${said}")
endif()
