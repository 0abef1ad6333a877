# The figure_registry library: a sketch plane's figure registry with Qt signals.
tessaly_add_library(figure_registry
  HEADER_DIR tessaly/managers
  HEADERS figure_registry.h
  SOURCES figure_registry.cpp
  PUBLIC_LINKS ormund Qt6::Core
)
