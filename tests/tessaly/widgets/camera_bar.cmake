# Tests of the camera_bar library.
tessaly_add_test(test_camera_bar
  SOURCES widgets/test_camera_bar.cpp
  LINKS camera_bar glyph_source)
