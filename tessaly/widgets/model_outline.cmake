# The model_outline library.
tessaly_add_library(model_outline
  HEADER_DIR tessaly/widgets
  HEADERS model_outline.h
  SOURCES
    model_outline_p.h
    model_outline.cpp
    model_outline_items.cpp
    model_outline_menus.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS outline_tree glyph_source)
