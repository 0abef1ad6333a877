# Tests of the core layer's sketch services. The pixel conversion is checked on a view
# bound to a real X window (support/occt_viewer.h), on the xcb platform.
tessaly_add_test(test_ormund_sketch SOURCES test_sketch.cpp LINKS ormund TKTopAlgo TKGeomBase OCCT)
tessaly_add_test(test_ormund_sketch_view DISPLAY OCCT
  SOURCES test_sketch_view.cpp
  LINKS tessaly_test_support)
