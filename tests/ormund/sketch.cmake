# Tests of the core layer's sketch.
