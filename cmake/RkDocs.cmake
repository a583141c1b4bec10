# SPDX-License-Identifier: Apache-2.0
# The SDK reference (`make docs`): Doxygen over the public headers into build/docs/html. The
# suite sdk_reference runs the same configuration so that the comments stay complete.
find_program(RK_DOXYGEN doxygen)
set(RK_DOCS_OUTPUT ${CMAKE_BINARY_DIR}/docs)
configure_file(${CMAKE_SOURCE_DIR}/docs/Doxyfile.in ${CMAKE_BINARY_DIR}/docs/Doxyfile @ONLY)
if(RK_DOXYGEN)
  add_custom_target(docs COMMAND ${RK_DOXYGEN} ${CMAKE_BINARY_DIR}/docs/Doxyfile
                    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/docs
                    COMMENT "SDK reference in ${CMAKE_BINARY_DIR}/docs/html" VERBATIM)
else()
  add_custom_target(docs COMMAND ${CMAKE_COMMAND} -E echo "doxygen not found: install it (scripts/install-deps.sh)"
                    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
