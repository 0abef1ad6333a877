# Tests of the plane_canvas library. They reach its internals, so they link its objects.
tessaly_add_test(test_plane_canvas DISPLAY OCCT
  SOURCES widgets/test_plane_canvas.cpp widgets/canvas_test_support.h widgets/viewport_test_support.h
  LINKS plane_canvas_objects tessaly_test_support)

# Qt runs offscreen; the viewer still connects to an X server.
tessaly_add_test(test_plane_canvas_offscreen X_SERVER OCCT
  SOURCES widgets/test_plane_canvas_offscreen.cpp widgets/canvas_test_support.h
  LINKS plane_canvas_objects tessaly_test_support)

tessaly_add_test(test_plane_canvas_display DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_display.cpp widgets/canvas_test_support.h widgets/viewport_test_support.h
  LINKS plane_canvas_objects tessaly_test_support)

tessaly_add_test(test_plane_canvas_tools DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_tools.cpp widgets/canvas_test_support.h
  LINKS plane_canvas_objects tessaly_test_support)

tessaly_add_test(test_plane_canvas_move DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_move.cpp widgets/canvas_test_support.h
  LINKS plane_canvas_objects tessaly_test_support)

# Reads the screen back from the X server and moves the pill, a window of its own.
tessaly_add_test(test_plane_canvas_screen DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_screen.cpp widgets/canvas_test_support.h
  LINKS plane_canvas_objects tessaly_test_support)
find_package(X11 REQUIRED)
target_link_libraries(test_plane_canvas_screen PRIVATE X11::xcb)
# Again on an X server of its own that keeps no window contents (no backing store), where
# the pill's moves expose the canvas.
tessaly_add_test_run(test_plane_canvas_screen_exposed test_plane_canvas_screen NO_BACKING_STORE)
