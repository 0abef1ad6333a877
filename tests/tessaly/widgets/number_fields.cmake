# The number fields of every library that makes spin boxes, typed into as a user does.
tessaly_add_test(test_number_fields OCCT
  SOURCES widgets/test_number_fields.cpp
  LINKS shape_inspector figure_inspector edge_blend_prompt vertex_blend_prompt raster_bar glyph_source)
