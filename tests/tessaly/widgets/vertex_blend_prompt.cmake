# Tests of the vertex_blend_prompt library.
