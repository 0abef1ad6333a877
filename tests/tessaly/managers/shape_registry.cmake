# Tests of the shape_registry library.
