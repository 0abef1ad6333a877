# Tests of the core layer's registries.
tessaly_add_test(test_ormund_registries SOURCES test_registries.cpp recording_registries.h shape_measures.h LINKS ormund TKTopAlgo TKGeomBase OCCT)
# Hostile values at the core registries and the model limit.
tessaly_add_test(test_ormund_registry_limits SOURCES test_registry_limits.cpp LINKS ormund TKTopAlgo TKGeomBase OCCT)
