# The plane_canvas library: PlaneCanvas, the 2D sketch canvas, and its information pill.
# Built from the objects plane_canvas_objects, which the tests that reach the canvas's
# internals link in place of the library.
tessaly_add_library(plane_canvas OCCT OBJECTS
  HEADER_DIR tessaly/widgets
  HEADERS
    plane_canvas.h
  SOURCES
    plane_canvas_p.h
    plane_canvas.cpp
    plane_canvas_viewer.cpp
    plane_canvas_overlay.cpp
    plane_canvas_grid.cpp
    plane_canvas_registry.cpp
    plane_canvas_display.cpp
    plane_canvas_tools.cpp
    plane_canvas_preview.cpp
    plane_canvas_input.cpp
    plane_canvas_move.cpp
  PUBLIC_LINKS
    figure_registry
    path_prompt
    ormund
    Qt6::Widgets
    TKernel TKMath TKBRep TKService TKV3d
  PRIVATE_LINKS
    viewer_core
    TKG3d
)
