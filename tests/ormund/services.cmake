# Tests of the core layer's services.
