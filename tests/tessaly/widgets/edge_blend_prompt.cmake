# Tests of the edge_blend_prompt library, against a real selection service over a real
# viewer (picking needs an X window, hence DISPLAY).
tessaly_add_test(test_edge_blend_prompt DISPLAY OCCT
  SOURCES
    widgets/test_edge_blend_prompt.cpp
    widgets/blend_prompt_cases.h
    widgets/blend_prompt_scene.h
  LINKS edge_blend_prompt tessaly_test_support
)
