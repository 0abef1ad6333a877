# Tests of the edge_blend_prompt library.
