# Tests of the shape_inspector library.
tessaly_add_test(test_shape_form
  SOURCES widgets/test_shape_form.cpp
  LINKS shape_inspector glyph_source)
tessaly_add_test(test_shape_form_values
  SOURCES widgets/test_shape_form_values.cpp
  LINKS shape_inspector)
