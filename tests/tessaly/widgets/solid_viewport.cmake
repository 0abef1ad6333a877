# Tests of the solid_viewport library. Those of its pure computations link its objects.
tessaly_add_test(test_solid_viewport DISPLAY OCCT
  SOURCES widgets/test_solid_viewport.cpp widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Tessaly::shape_registry tessaly_test_support)

# Qt runs offscreen; the viewer still connects to an X server.
tessaly_add_test(test_solid_viewport_offscreen X_SERVER OCCT
  SOURCES widgets/test_solid_viewport_offscreen.cpp widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport solid_viewport_objects tessaly_test_support)

# Reads the screen back from the X server. Covers both viewers: the resize policy is theirs
# alike.
tessaly_add_test(test_solid_viewport_screen DISPLAY OCCT
  SOURCES widgets/test_solid_viewport_screen.cpp widgets/viewport_test_support.h widgets/canvas_test_support.h
  LINKS Tessaly::solid_viewport Tessaly::plane_canvas Tessaly::shape_registry viewer_core tessaly_test_support
    tessaly_x_requests)
find_package(X11 REQUIRED)
# An OpenGL widget joining a shown window makes its native windows anew.
find_package(Qt6 REQUIRED COMPONENTS OpenGLWidgets)
target_link_libraries(test_solid_viewport_screen PRIVATE X11::xcb Qt6::OpenGLWidgets)

# A seeded storm of hostile input over a viewport with a manipulator.
tessaly_add_test(test_solid_viewport_storm DISPLAY OCCT
  SOURCES widgets/test_solid_viewport_storm.cpp
  LINKS Tessaly::solid_viewport Tessaly::shape_registry Tessaly::triad_manipulator tessaly_test_support)

tessaly_add_test(test_solid_viewport_polyline DISPLAY OCCT
  SOURCES widgets/test_solid_viewport_polyline.cpp widgets/viewport_modes_support.h widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport solid_viewport_objects Tessaly::shape_registry tessaly_test_support)

tessaly_add_test(test_solid_viewport_readouts OCCT
  SOURCES widgets/test_solid_viewport_readouts.cpp
  LINKS Tessaly::solid_viewport solid_viewport_objects tessaly_test_support)

tessaly_add_test(test_solid_viewport_gizmo DISPLAY OCCT
  SOURCES widgets/test_solid_viewport_gizmo.cpp widgets/viewport_modes_support.h widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport solid_viewport_objects Tessaly::shape_registry tessaly_test_support)
