# The figure_inspector library: the property form of a sketch figure.
tessaly_add_library(figure_inspector OBJECTS
  HEADER_DIR tessaly/widgets
  HEADERS figure_inspector.h
  SOURCES
    figure_inspector.cpp
    figure_inspector_p.h
    property_form_p.h
    number_field_p.h
    figure_inspector_pages.cpp
    figure_inspector_properties.cpp
    figure_inspector_values.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS glyph_source)
