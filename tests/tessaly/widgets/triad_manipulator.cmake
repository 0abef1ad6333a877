# Tests of the triad_manipulator library. The maths tests link its objects, which hold
# the internal helpers that the shared library does not export.
tessaly_add_test(test_triad_manipulator_math OCCT
  SOURCES widgets/test_triad_manipulator_math.cpp
  LINKS triad_manipulator_objects)

tessaly_add_test(test_triad_manipulator DISPLAY OCCT
  SOURCES widgets/test_triad_manipulator.cpp widgets/triad_test_view.h
  LINKS triad_manipulator_objects tessaly_test_support)

tessaly_add_test(test_triad_manipulator_drag DISPLAY OCCT
  SOURCES widgets/test_triad_manipulator_drag.cpp widgets/triad_test_view.h
  LINKS Tessaly::triad_manipulator tessaly_test_support)

# Reads the screen back from the X server.
tessaly_add_test(test_triad_manipulator_screen DISPLAY OCCT
  SOURCES widgets/test_triad_manipulator_screen.cpp widgets/triad_test_view.h
  LINKS Tessaly::triad_manipulator tessaly_test_support)
