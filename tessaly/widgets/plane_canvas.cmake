# The plane_canvas library: PlaneCanvas, the 2D sketch canvas, and its information pill.
tessaly_add_library(plane_canvas OCCT
  HEADER_DIR tessaly/widgets
  HEADERS
    plane_canvas.h
  SOURCES
    overlay_exposures_p.h
    overlay_exposures.cpp
    overlay_label_p.h
    overlay_label.cpp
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
    TKG3d TKOpenGl
)
if(UNIX AND NOT APPLE)
  # The overlay exposures make a round trip on the application's X connection.
  find_package(X11 REQUIRED)
  target_link_libraries(plane_canvas PRIVATE X11::xcb)
endif()
