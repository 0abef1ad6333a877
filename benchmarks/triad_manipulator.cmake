# Timing of triad_manipulator.
