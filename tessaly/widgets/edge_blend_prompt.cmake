# The edge_blend_prompt library: the fillet prompt with interactive edge picking.
tessaly_add_library(edge_blend_prompt
  HEADER_DIR tessaly/widgets
  HEADERS edge_blend_prompt.h
  SOURCES edge_blend_prompt.cpp blend_prompt_p.h number_field_p.h
  PUBLIC_LINKS ormund Qt6::Widgets
)
