# Tests of the figure_registry library.
tessaly_add_test(test_figure_registry
  SOURCES managers/test_figure_registry.cpp
  LINKS figure_registry
)
