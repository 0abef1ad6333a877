# Tests of the figure_registry library.
