# The figure_registry library.
