# Suites of the algorithm and parameter tables, the run log, image inputs and calibration data.
# Included by this folder's CMakeLists.txt, which defines rk_add_mainframe_test.
rk_add_qt_test(test_runlog SOURCES test_runlog.cpp LIBS rk_mainframe rk_testsupport)
rk_add_mainframe_test(test_mainframe_algos test_mainframe_algos.cpp work_fixture.h)
rk_add_mainframe_test(test_mainframe_run test_mainframe_run.cpp work_fixture.h)
rk_add_mainframe_test(test_mainframe_calib test_mainframe_calib.cpp work_fixture.h)
