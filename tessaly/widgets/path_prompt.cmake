# The path_prompt library: the dialog that confirms a sketch polyline.
tessaly_add_library(path_prompt
  HEADER_DIR tessaly/widgets
  HEADERS path_prompt.h
  SOURCES path_prompt.cpp
  PUBLIC_LINKS Qt6::Widgets
  PRIVATE_LINKS ormund
)
