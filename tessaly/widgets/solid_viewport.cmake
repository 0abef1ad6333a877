# The viewport's pure computations, objects shared by the library and its tests.
add_library(solid_viewport_objects OBJECT
  solid_viewport_maths_p.h
  solid_viewport_maths.cpp
  solid_viewport_wire.cpp
)
tessaly_target_defaults(solid_viewport_objects)
set_target_properties(solid_viewport_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(solid_viewport_objects PUBLIC viewer_core TKBRep TKTopAlgo)

# The solid_viewport library: SolidViewport, the 3D viewport widget.
tessaly_add_library(solid_viewport OCCT
  HEADER_DIR tessaly/widgets
  HEADERS
    solid_viewport.h
  SOURCES
    solid_viewport_p.h
    solid_viewport.cpp
    solid_viewport_display.cpp
    solid_viewport_input.cpp
    solid_viewport_polyline.cpp
    solid_viewport_polyline_visuals.cpp
    solid_viewport_picking.cpp
    solid_viewport_gizmo.cpp
    solid_viewport_overlays.cpp
  PUBLIC_LINKS
    triad_manipulator
    ormund
    Qt6::Widgets
    TKernel TKMath TKBRep TKService TKV3d
  PRIVATE_LINKS
    solid_viewport_objects
    viewer_core
)
