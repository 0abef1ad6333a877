# Timing of long polylines: the viewport's polyline wire and edit set-up and the shape
# inspector's point rows, per point at 1 000, 10 000 and 100 000 points. Run under X (xcb platform).
tessaly_add_benchmark(bench_long_polylines OCCT
  SOURCES bench_long_polylines.cpp bench_timing.h
  LINKS Tessaly::solid_viewport solid_viewport_objects shape_inspector Qt6::Widgets Qt6::Test TKBRep TKTopAlgo TKV3d)
