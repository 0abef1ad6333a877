# The triad_manipulator library.
