# Timing of solid_viewport.
