# Timing of model_outline: rows following the registry beside a bare QTreeWidget.
tessaly_add_benchmark(bench_model_outline
  SOURCES bench_model_outline.cpp
  LINKS Tessaly::model_outline Tessaly::shape_registry Tessaly::glyph_source Qt6::Widgets)
