# The edge_blend_prompt library.
