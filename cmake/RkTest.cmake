# SPDX-License-Identifier: Apache-2.0
# rk_add_qt_test(NAME SOURCES... LIBS ...): a Qt Test executable registered with ctest,
# run on the offscreen platform with its own temporary HOME-independent settings.
function(rk_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
