# Tests of the shape_inspector library.
tessaly_add_test(test_shape_inspector
  SOURCES widgets/test_shape_inspector.cpp
  LINKS shape_inspector glyph_source)
tessaly_add_test(test_shape_inspector_values
  SOURCES widgets/test_shape_inspector_values.cpp
  LINKS shape_inspector_objects)
