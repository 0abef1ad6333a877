# The pick_bar library.
tessaly_add_library(pick_bar
  HEADER_DIR tessaly/widgets
  HEADERS pick_bar.h
  SOURCES pick_bar.cpp
  PUBLIC_LINKS Qt6::Widgets ormund)
