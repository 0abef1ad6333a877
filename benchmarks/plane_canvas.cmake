# Timing of plane_canvas: grid rebuild and pointer motion. Run under X (xcb platform).
tessaly_add_benchmark(bench_plane_canvas OCCT
  SOURCES bench_plane_canvas.cpp bench_timing.h
  LINKS plane_canvas_objects Qt6::Widgets Qt6::Test TKBRep TKTopAlgo TKGeomBase TKG3d TKV3d)
