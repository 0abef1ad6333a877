# Tests of the solid_viewport library.
