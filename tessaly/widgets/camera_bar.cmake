# The camera_bar library.
tessaly_add_library(camera_bar
  HEADER_DIR tessaly/widgets
  HEADERS camera_bar.h
  SOURCES camera_bar.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS glyph_source)
