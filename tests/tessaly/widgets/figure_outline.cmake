# Tests of the figure_outline library.
tessaly_add_test(test_figure_outline
  SOURCES widgets/test_figure_outline.cpp widgets/figure_outline_spies.h widgets/outline_test_support.h
  LINKS figure_outline outline_tree glyph_source)

# Drag and drop needs a windowing system's drag loop: xcb under Xvfb.
tessaly_add_test(test_figure_outline_drag DISPLAY
  SOURCES widgets/test_figure_outline_drag.cpp widgets/figure_outline_spies.h widgets/outline_test_support.h
  LINKS figure_outline outline_tree)
