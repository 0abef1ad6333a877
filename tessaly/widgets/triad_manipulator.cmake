# The triad_manipulator library.
tessaly_add_library(triad_manipulator OCCT OBJECTS
  HEADER_DIR tessaly/widgets
  HEADERS
    triad_manipulator.h
  SOURCES
    triad_manipulator.cpp
    triad_manipulator_drag.cpp
    triad_manipulator_geometry.cpp
    triad_manipulator_maths_p.h
    triad_manipulator_p.h
    triad_manipulator_pick.cpp
  PUBLIC_LINKS
    ormund
    Qt6::Core
    TKernel TKMath TKV3d TKService
  PRIVATE_LINKS
    TKG3d TKGeomBase TKBRep TKTopAlgo)
