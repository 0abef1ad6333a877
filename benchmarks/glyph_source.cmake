# Timing of glyph_source.
tessaly_add_benchmark(bench_glyph_source
  SOURCES bench_glyph_source.cpp
  LINKS Tessaly::glyph_source Qt6::Widgets)
