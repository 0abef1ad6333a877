# Tests of the core layer's registries.
