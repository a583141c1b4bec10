# Suites of the algorithm and parameter tables, the run log and the calibration data.
# Included by this folder's CMakeLists.txt.
set(RK_MAINFRAME_UI_INCLUDE ${CMAKE_BINARY_DIR}/mainframe/rk_mainframe_autogen/include)

rk_add_qt_test(test_runlog SOURCES test_runlog.cpp LIBS rk_mainframe rk_testsupport)

foreach(suite test_mainframe_algos test_mainframe_run test_mainframe_calib)
  rk_add_qt_test(${suite} SOURCES ${suite}.cpp work_fixture.h LIBS rk_mainframe rk_testsupport)
  # The window's form header is generated in rk_mainframe's build folder.
  target_include_directories(${suite} PRIVATE ${RK_MAINFRAME_UI_INCLUDE})
  add_dependencies(${suite} rk_mainframe)
endforeach()
