# Tests of the shape_registry library.
tessaly_add_test(test_shape_registry
  SOURCES managers/test_shape_registry.cpp managers/registry_signal_log.h
  LINKS shape_registry
)
