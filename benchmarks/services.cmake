# Timing of the display and picking services against bare OCCT calls.
tessaly_add_benchmark(bench_services OCCT
  SOURCES bench_services.cpp
  LINKS ormund Qt6::Gui TKOpenGl TKService TKV3d TKPrim)
