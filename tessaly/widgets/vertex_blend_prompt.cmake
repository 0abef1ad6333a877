# The vertex_blend_prompt library.
