# Tests of the core layer's services.
# The display and picking services draw into a real OCCT viewer bound to an X window
# (occt_test_viewer.h), so they run on the xcb platform.
set(ormund_viewer_test_links ormund Qt6::Gui TKOpenGl TKService TKV3d TKPrim TKTopAlgo)
tessaly_add_test(test_ormund_view_service DISPLAY OCCT
  SOURCES test_view_service.cpp occt_test_viewer.h
  LINKS ${ormund_viewer_test_links})
tessaly_add_test(test_ormund_selection_service DISPLAY OCCT
  SOURCES test_selection_service.cpp occt_test_viewer.h
  LINKS ${ormund_viewer_test_links})
tessaly_add_test(test_ormund_support DISPLAY OCCT
  SOURCES test_support.cpp
  LINKS ${ormund_viewer_test_links})
tessaly_add_test(test_ormund_service_hostile_input DISPLAY OCCT
  SOURCES test_service_hostile_input.cpp occt_test_viewer.h
  LINKS ${ormund_viewer_test_links})
