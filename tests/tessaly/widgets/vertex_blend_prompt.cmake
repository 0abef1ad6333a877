# Tests of the vertex_blend_prompt library, against a real selection service over a real
# viewer (picking needs an X window, hence DISPLAY).
tessaly_add_test(test_vertex_blend_prompt DISPLAY OCCT
  SOURCES
    widgets/test_vertex_blend_prompt.cpp
    widgets/blend_prompt_cases.h
    widgets/blend_prompt_scene.h
  LINKS vertex_blend_prompt tessaly_test_support
)
