# SPDX-License-Identifier: Apache-2.0
# Runs Doxygen with the SDK reference's configuration into a scratch folder of its own; fails on
# any warning (an undocumented public name, a broken command), reports itself skipped without doxygen.
# Usage: cmake -DDOXYGEN=... -DDOXYFILE=... -DOUT=... -P sdk_reference.cmake
if(NOT DOXYGEN OR NOT EXISTS "${DOXYGEN}")
  message("SKIP: doxygen is not installed (Debian package doxygen, scripts/install-deps.sh)")
  return()
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(READ ${DOXYFILE} config)
file(WRITE ${OUT}/Doxyfile "${config}\nOUTPUT_DIRECTORY = ${OUT}\n")
execute_process(COMMAND ${DOXYGEN} ${OUT}/Doxyfile WORKING_DIRECTORY ${OUT} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "doxygen failed (${status}):\n${err}${out}")
endif()
if(NOT EXISTS ${OUT}/html/index.html)
  message(FATAL_ERROR "doxygen wrote no ${OUT}/html/index.html")
endif()
message("SDK reference: ${OUT}/html/index.html")
