# Timing of model_outline: rows following the registry beside a bare QTreeWidget.
tessaly_add_benchmark(bench_model_outline
  SOURCES bench_model_outline.cpp
  LINKS Tessaly::model_outline outline_tree Tessaly::shape_registry Tessaly::glyph_source Qt6::Widgets)
# Each phase's announce_all() keeps a function of its own for callgrind, the bare tree's
# too, although their code is the same.
target_compile_options(bench_model_outline PRIVATE -fno-ipa-icf)
