# Tests of the figure_inspector library.
tessaly_add_test(test_figure_inspector_values
  SOURCES widgets/test_figure_inspector_values.cpp
  LINKS figure_inspector_objects)

tessaly_add_test(test_figure_inspector
  SOURCES widgets/test_figure_inspector.cpp widgets/figure_inspector_test_support.h
  LINKS figure_inspector figure_registry)

tessaly_add_test(test_figure_inspector_points
  SOURCES widgets/test_figure_inspector_points.cpp widgets/figure_inspector_test_support.h
  LINKS figure_inspector figure_registry)
