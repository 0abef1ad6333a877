# Tests of the viewer core the two viewers share.
tessaly_add_test(test_viewer_core DISPLAY OCCT
  SOURCES widgets/test_viewer_core.cpp
  LINKS viewer_core tessaly_test_support)
