# The raster_bar library.
tessaly_add_library(raster_bar
  HEADER_DIR tessaly/widgets
  HEADERS raster_bar.h
  SOURCES raster_bar.cpp number_field_p.h
  PUBLIC_LINKS Qt6::Widgets)
