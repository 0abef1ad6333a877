# Tests of the model_outline library.
tessaly_add_test(test_model_outline
  SOURCES widgets/test_model_outline.cpp widgets/model_outline_spies.h widgets/outline_test_support.h
    resources/glyph_test_support.h
  LINKS model_outline outline_tree glyph_source)
# Replacement icons mounted late, as a host may (resources/glyph_source.cmake builds them).
add_dependencies(test_model_outline test_glyph_source_overrides)
target_compile_definitions(test_model_outline PRIVATE GLYPH_OVERRIDES_RCC="${glyph_overrides_rcc}")

tessaly_add_test(test_model_outline_menus
  SOURCES widgets/test_model_outline_menus.cpp widgets/model_outline_spies.h widgets/outline_test_support.h
  LINKS model_outline outline_tree glyph_source)

# Drag and drop needs a windowing system's drag loop: xcb under Xvfb.
tessaly_add_test(test_model_outline_drag DISPLAY
  SOURCES widgets/test_model_outline_drag.cpp widgets/model_outline_spies.h widgets/outline_test_support.h
  LINKS model_outline outline_tree)
