# The shape_inspector library: ShapeInspectorWidget, the property form of a 3D shape.
tessaly_add_library(shape_inspector
  HEADER_DIR tessaly/widgets
  HEADERS shape_form.h
  SOURCES
    shape_form_p.h
    property_form_p.h
    shape_form.cpp
    shape_form_layout.cpp
    shape_form_load.cpp
    shape_form_collect.cpp
    shape_form_values.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS glyph_source)
