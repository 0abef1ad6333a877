# The outline tree and row helpers that model_outline and figure_outline share.
tessaly_add_internal_library(outline_tree
  SOURCES outline_tree_p.h outline_tree.cpp outline_tree_icons.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS glyph_source)
