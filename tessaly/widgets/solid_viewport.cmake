# The solid_viewport library: SolidViewport, the 3D viewport widget.
tessaly_add_library(solid_viewport OCCT
  HEADER_DIR tessaly/widgets
  HEADERS
    solid_viewport.h
  SOURCES
    overlay_exposures_p.h
    overlay_exposures.cpp
    overlay_label_p.h
    overlay_label.cpp
    solid_viewport_p.h
    solid_viewport_maths.h
    solid_viewport.cpp
    solid_viewport_display.cpp
    solid_viewport_input.cpp
    solid_viewport_polyline.cpp
    solid_viewport_polyline_visuals.cpp
    solid_viewport_picking.cpp
    solid_viewport_gizmo.cpp
    solid_viewport_overlays.cpp
    solid_viewport_maths.cpp
    solid_viewport_wire.cpp
  PUBLIC_LINKS
    triad_manipulator
    ormund
    Qt6::Widgets
    TKernel TKMath TKBRep TKService TKV3d
  PRIVATE_LINKS
    TKOpenGl
)
if(UNIX AND NOT APPLE)
  # The overlay exposures make a round trip on the application's X connection.
  find_package(X11 REQUIRED)
  target_link_libraries(solid_viewport PRIVATE X11::xcb)
endif()
