# Tests of the core layer's registries.
tessaly_add_test(test_ormund_registries SOURCES test_registries.cpp LINKS ormund TKTopAlgo TKGeomBase OCCT)
