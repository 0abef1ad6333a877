# Tests of the shape_registry library.
tessaly_add_test(test_shape_registry
  SOURCES managers/test_shape_registry.cpp
  LINKS shape_registry
)
