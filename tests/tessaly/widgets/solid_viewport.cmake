# Tests of the solid_viewport library.
tessaly_add_test(test_solid_viewport DISPLAY OCCT
  SOURCES widgets/test_solid_viewport.cpp widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Tessaly::shape_registry Qt6::Widgets TKPrim TKTopAlgo TKBRep TKOpenGl)

tessaly_add_test(test_solid_viewport_offscreen OCCT
  SOURCES widgets/test_solid_viewport_offscreen.cpp widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Qt6::Widgets TKPrim TKTopAlgo TKBRep)
