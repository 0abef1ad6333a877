# Tests of the triad_manipulator library.
tessaly_add_test(test_triad_manipulator_math OCCT
  SOURCES widgets/test_triad_manipulator_math.cpp
  LINKS Tessaly::triad_manipulator)

tessaly_add_test(test_triad_manipulator DISPLAY OCCT
  SOURCES widgets/test_triad_manipulator.cpp widgets/triad_test_view.h
  LINKS Tessaly::triad_manipulator tessaly_test_support)

tessaly_add_test(test_triad_manipulator_drag DISPLAY OCCT
  SOURCES widgets/test_triad_manipulator_drag.cpp widgets/triad_test_view.h
  LINKS Tessaly::triad_manipulator tessaly_test_support)

# Reads the screen back from the X server, so it runs alone.
tessaly_add_test(test_triad_manipulator_screen DISPLAY OCCT
  SOURCES widgets/test_triad_manipulator_screen.cpp widgets/triad_test_view.h
  LINKS Tessaly::triad_manipulator tessaly_test_support)
set_tests_properties(test_triad_manipulator_screen PROPERTIES RUN_SERIAL TRUE)
