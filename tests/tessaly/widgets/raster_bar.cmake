# Tests of the raster_bar library.
tessaly_add_test(test_raster_bar
  SOURCES widgets/test_raster_bar.cpp
  LINKS raster_bar tessaly_test_support)
