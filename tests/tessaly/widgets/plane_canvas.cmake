# Tests of the plane_canvas library.
tessaly_add_test(test_plane_canvas DISPLAY OCCT
  SOURCES widgets/test_plane_canvas.cpp widgets/canvas_test_support.h widgets/viewport_test_support.h
  LINKS Tessaly::plane_canvas tessaly_test_support)

tessaly_add_test(test_plane_canvas_offscreen OCCT
  SOURCES widgets/test_plane_canvas_offscreen.cpp widgets/canvas_test_support.h
  LINKS Tessaly::plane_canvas tessaly_test_support)

tessaly_add_test(test_plane_canvas_display DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_display.cpp widgets/canvas_test_support.h widgets/viewport_test_support.h
  LINKS Tessaly::plane_canvas tessaly_test_support)

tessaly_add_test(test_plane_canvas_tools DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_tools.cpp widgets/canvas_test_support.h
  LINKS Tessaly::plane_canvas tessaly_test_support)

tessaly_add_test(test_plane_canvas_move DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_move.cpp widgets/canvas_test_support.h
  LINKS Tessaly::plane_canvas tessaly_test_support)

# Reads the screen back from the X server and moves the pill, a window of its own: runs alone.
tessaly_add_test(test_plane_canvas_screen DISPLAY OCCT
  SOURCES widgets/test_plane_canvas_screen.cpp widgets/canvas_test_support.h
  LINKS Tessaly::plane_canvas tessaly_test_support)
set_tests_properties(test_plane_canvas_screen PROPERTIES RUN_SERIAL TRUE)
