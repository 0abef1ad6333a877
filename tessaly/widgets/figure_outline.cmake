# The figure_outline library.
tessaly_add_library(figure_outline
  HEADER_DIR tessaly/widgets
  HEADERS figure_outline.h
  SOURCES figure_outline_p.h figure_outline.cpp figure_outline_menu.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS outline_tree glyph_source)
