# The layers of the program and what each may not include: the record layer
# stands under the analysis, and the analysis under nothing of the companion
# programs. The companions stand side by side: pedscreen-plot and
# pedscreen-prep include nothing of each other, and the report reader they
# share (outlier_report) nothing of either. A new include across a line fails
# the build's tests.
#
#   cmake -DROOT=<source tree> -P include_layering.cmake
#
# Includes are read as written: "dir/file.h" from the project root, and
# relative ones ("../dir/file.h") by the folder they name.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree to check) is not set")
endif()

set(forbidden_recordio analysis outlier_report plot prep)
set(forbidden_analysis outlier_report plot prep)
set(forbidden_outlier_report plot prep)
set(forbidden_plot prep)
set(forbidden_prep plot)

set(breaches "")
foreach(layer recordio analysis outlier_report plot prep)
  file(GLOB_RECURSE sources ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" path "${line}")
      # "../analysis/x.h" and "./x.h" name the folder after their dots.
      string(REGEX REPLACE "^(\\.\\.?/)+" "" path "${path}")
      string(REGEX MATCH "^[^/]+" top "${path}")
      if(top IN_LIST forbidden_${layer})
        file(RELATIVE_PATH shown ${ROOT} ${source})
        string(APPEND breaches "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches)
  message(FATAL_ERROR "Includes across the layers:\n${breaches}"
                      "recordio/ includes nothing of analysis/, outlier_report/, plot/ "
                      "or prep/; analysis/ nothing of outlier_report/, plot/ or prep/; "
                      "outlier_report/ nothing of plot/ or prep/; plot/ and prep/ "
                      "nothing of each other.")
endif()
