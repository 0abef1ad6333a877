# Tests of the triad_manipulator library.
