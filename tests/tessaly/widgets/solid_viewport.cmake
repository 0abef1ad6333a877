# Tests of the solid_viewport library.
tessaly_add_test(test_solid_viewport DISPLAY OCCT
  SOURCES widgets/test_solid_viewport.cpp widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Tessaly::shape_registry Qt6::Widgets TKPrim TKTopAlgo TKBRep TKOpenGl)

tessaly_add_test(test_solid_viewport_offscreen OCCT
  SOURCES widgets/test_solid_viewport_offscreen.cpp widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Qt6::Widgets TKPrim TKTopAlgo TKBRep)

tessaly_add_test(test_solid_viewport_polyline DISPLAY OCCT
  SOURCES widgets/test_solid_viewport_polyline.cpp widgets/viewport_modes_support.h widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Tessaly::shape_registry Qt6::Widgets TKPrim TKTopAlgo TKBRep TKOpenGl)

tessaly_add_test(test_solid_viewport_readouts OCCT
  SOURCES widgets/test_solid_viewport_readouts.cpp
  LINKS Tessaly::solid_viewport)

tessaly_add_test(test_solid_viewport_gizmo DISPLAY OCCT
  SOURCES widgets/test_solid_viewport_gizmo.cpp widgets/viewport_modes_support.h widgets/viewport_test_support.h
  LINKS Tessaly::solid_viewport Tessaly::shape_registry Qt6::Widgets TKPrim TKTopAlgo TKBRep TKOpenGl)

# Their windows and overlay tool windows would stand over the windows of tests that hover
# with the shared X pointer.
set_tests_properties(test_solid_viewport_polyline test_solid_viewport_gizmo PROPERTIES RUN_SERIAL TRUE)
