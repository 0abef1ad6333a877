# Tests of the viewer core the two viewers share.
tessaly_add_test(test_viewer_core DISPLAY OCCT
  SOURCES widgets/test_viewer_core.cpp
  LINKS viewer_core tessaly_test_support)

# The frames both viewers draw for pointer input and what a fit shows, read back from the
# X server.
tessaly_add_test(test_viewer_frames DISPLAY OCCT
  SOURCES widgets/test_viewer_frames.cpp widgets/canvas_test_support.h widgets/viewport_modes_support.h
  LINKS plane_canvas_objects Tessaly::solid_viewport Tessaly::shape_registry Tessaly::triad_manipulator
    tessaly_test_support tessaly_x_requests)
# Hovers, resizes and shows again on an X server that keeps no window contents (no backing
# store), where the canvas's information pill exposes the canvas at each step.
tessaly_add_test_run(test_viewer_frames_exposed test_viewer_frames NO_BACKING_STORE
  ARGS onePerShow "onePerPointerEvent:viewport hover, manipulator shown"
    "onePerPointerEvent:viewport hover, manipulator hidden" "onePerPointerEvent:canvas hover"
    "onePerPointerEvent:viewport resize, manipulator shown" "onePerPointerEvent:viewport resize, manipulator hidden"
    "onePerPointerEvent:canvas resize")
