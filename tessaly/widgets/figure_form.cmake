# The figure_inspector library: the property form of a sketch figure.
tessaly_add_library(figure_inspector
  HEADER_DIR tessaly/widgets
  HEADERS figure_form.h
  SOURCES
    figure_form.cpp
    figure_form_p.h
    property_form_p.h
    figure_form_pages.cpp
    figure_form_properties.cpp
    figure_form_values.cpp
  PUBLIC_LINKS Qt6::Widgets ormund
  PRIVATE_LINKS glyph_source)
