# Timing of triad_manipulator.
tessaly_add_benchmark(bench_triad_manipulator OCCT
  SOURCES bench_triad_manipulator.cpp
  LINKS Tessaly::triad_manipulator Qt6::Widgets TKOpenGl TKPrim)
