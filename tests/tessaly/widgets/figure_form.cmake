# Tests of the figure_inspector library.
tessaly_add_test(test_figure_form_values
  SOURCES widgets/test_figure_form_values.cpp
  LINKS figure_inspector)

tessaly_add_test(test_figure_form
  SOURCES widgets/test_figure_form.cpp widgets/figure_form_test_support.h
  LINKS figure_inspector figure_registry)

tessaly_add_test(test_figure_form_points
  SOURCES widgets/test_figure_form_points.cpp widgets/figure_form_test_support.h
  LINKS figure_inspector figure_registry)
