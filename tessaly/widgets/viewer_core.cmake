# The viewer core: what the 3D viewport and the sketch canvas share (viewer stack, window
# binding, paint/resize/show policy, pointer rules, overlay exposures). A static library of
# position-independent code, linked privately by both; not installed.
add_library(viewer_core STATIC
  viewer_core_p.h
  viewer_core.cpp
  native_window_p.h
  native_window.cpp
  pointer_rules_p.h
  pointer_rules.cpp
  viewer_frames_p.h
  viewer_frames.cpp
  deferred_view_p.h
  deferred_view.cpp
  overlay_exposures_p.h
  overlay_exposures.cpp
  overlay_label_p.h
  overlay_label.cpp
)
tessaly_target_defaults(viewer_core)
set_target_properties(viewer_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(viewer_core PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(viewer_core SYSTEM PUBLIC ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(viewer_core
  PUBLIC ormund Qt6::Widgets TKernel TKMath TKService TKV3d
  PRIVATE TKOpenGl)
if(UNIX AND NOT APPLE)
  # The overlay exposures make a round trip on the application's X connection; the window
  # binding makes a stand-in window on OCCT's connection and lets go of its GL context.
  find_package(X11 REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS GLX)
  target_link_libraries(viewer_core PRIVATE X11::xcb X11::X11 OpenGL::GLX)
endif()
