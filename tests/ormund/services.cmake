# Tests of the core layer's services.
# The display and picking services draw into a real OCCT viewer bound to an X window
# (support/occt_viewer.h), so they run on the xcb platform.
tessaly_add_test(test_ormund_view_service DISPLAY OCCT
  SOURCES test_view_service.cpp
  LINKS tessaly_test_support)
tessaly_add_test(test_ormund_selection_service DISPLAY OCCT
  SOURCES test_selection_service.cpp
  LINKS tessaly_test_support)
tessaly_add_test(test_ormund_support DISPLAY OCCT
  SOURCES test_support.cpp
  LINKS tessaly_test_support)
tessaly_add_test(test_ormund_service_hostile_input DISPLAY OCCT
  SOURCES test_service_hostile_input.cpp
  LINKS tessaly_test_support)
