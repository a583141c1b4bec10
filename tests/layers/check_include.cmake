# SPDX-License-Identifier: Apache-2.0
# Compiles a one-line file that includes HEADER with the include path a target's own sources get
# (INCLUDES, "|"-separated) and checks the outcome: EXPECT=pass must compile, EXPECT=fail must
# stop because HEADER is not on that path (any other error fails the check).
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(args -std=c++17 -fPIC -fsyntax-only)
foreach(dir IN LISTS dirs)
  list(APPEND args -I${dir})
endforeach()
# One file per check (NAME): checks of the same header for other targets run at the same time.
set(source ${WORKDIR}/${NAME}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} ${args} ${source} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "pass")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here but does not:\n${out}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} compiles here although its layer is above this one")
elseif(NOT out MATCHES "${HEADER}: No such file or directory")
  message(FATAL_ERROR "${HEADER} fails for another reason than the include path:\n${out}")
endif()
