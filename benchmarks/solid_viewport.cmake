# Timing of solid_viewport: hover and manipulator drags in the polyline modes over a large
# scene. Run under X (xcb platform).
tessaly_add_benchmark(bench_solid_viewport OCCT
  SOURCES bench_solid_viewport.cpp bench_timing.h
  LINKS Tessaly::solid_viewport Tessaly::triad_manipulator Qt6::Widgets Qt6::Test TKPrim TKTopAlgo TKBRep)
