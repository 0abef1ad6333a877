# The vertex_blend_prompt library: the corner round prompt with interactive vertex picking.
tessaly_add_library(vertex_blend_prompt
  HEADER_DIR tessaly/widgets
  HEADERS vertex_blend_prompt.h
  SOURCES vertex_blend_prompt.cpp blend_prompt_p.h number_field_p.h
  PUBLIC_LINKS ormund Qt6::Widgets
)
