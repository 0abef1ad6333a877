# The glyph_source library.
tessaly_add_library(glyph_source
  HEADER_DIR tessaly/resources
  HEADERS glyph_source.h
  SOURCES glyph_source.cpp
  RESOURCES default_icons.qrc
  PUBLIC_LINKS Qt6::Gui
  PRIVATE_LINKS Qt6::Widgets Qt6::Svg)
