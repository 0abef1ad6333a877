# The shape_registry library: the shape registry with Qt signals.
tessaly_add_library(shape_registry
  HEADER_DIR tessaly/managers
  HEADERS shape_registry.h
  SOURCES shape_registry.cpp
  PUBLIC_LINKS ormund Qt6::Core
)
