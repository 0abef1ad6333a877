# The shape_inspector library: ShapeInspectorWidget, the property form of a 3D shape.
tessaly_add_library(shape_inspector OBJECTS
  HEADER_DIR tessaly/widgets
  HEADERS shape_inspector.h
  SOURCES
    shape_inspector_p.h
    property_form_p.h
    number_field_p.h
    shape_inspector.cpp
    shape_inspector_layout.cpp
    shape_inspector_load.cpp
    shape_inspector_collect.cpp
    shape_inspector_values.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS glyph_source)
