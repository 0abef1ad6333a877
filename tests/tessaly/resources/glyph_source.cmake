# Tests of the glyph_source library.
tessaly_add_test(test_glyph_source
  SOURCES resources/test_glyph_source.cpp resources/glyph_test_support.h
  LINKS Tessaly::glyph_source Qt6::Widgets)

# Replacement icons, compiled into a binary resource that the test mounts at run time.
set(glyph_overrides_rcc "${CMAKE_CURRENT_BINARY_DIR}/glyph_overrides.rcc")
qt_add_binary_resources(test_glyph_source_overrides
  resources/overrides/glyph_overrides.qrc
  DESTINATION "${glyph_overrides_rcc}")
add_dependencies(test_glyph_source test_glyph_source_overrides)
target_compile_definitions(test_glyph_source PRIVATE GLYPH_OVERRIDES_RCC="${glyph_overrides_rcc}")

tessaly_add_test(test_glyph_source_gui_app
  SOURCES resources/test_glyph_source_gui_app.cpp resources/glyph_test_support.h
  LINKS Tessaly::glyph_source)
