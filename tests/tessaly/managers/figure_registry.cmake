# Tests of the figure_registry library.
tessaly_add_test(test_figure_registry
  SOURCES managers/test_figure_registry.cpp managers/registry_signal_log.h
  LINKS figure_registry
)
