# The shape_registry library.
