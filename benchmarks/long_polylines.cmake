# Timing of long polylines: the viewport's polyline wire and the shape inspector's point
# rows, per point at 1 000, 10 000 and 100 000 points. Run under X (xcb platform).
tessaly_add_benchmark(bench_long_polylines OCCT
  SOURCES bench_long_polylines.cpp
  LINKS solid_viewport_objects shape_inspector Qt6::Widgets TKBRep TKTopAlgo)
