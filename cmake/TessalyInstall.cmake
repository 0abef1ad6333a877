# Installs the exported targets and the package configuration so that a host can
# find_package(Tessaly) and link Tessaly::<deliverable>, and beside them the list of the
# libraries' public headers.
include(CMakePackageConfigHelpers)

install(EXPORT TessalyTargets
  NAMESPACE Tessaly::
  DESTINATION ${TESSALY_INSTALL_CMAKEDIR})

configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/TessalyConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/TessalyConfig.cmake"
  INSTALL_DESTINATION ${TESSALY_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/TessalyConfigVersion.cmake"
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)

# The list of every library's public headers, as tessaly_add_library() recorded them: the
# package's whole API, against which the package test holds the installed headers.
get_property(libraries GLOBAL PROPERTY TESSALY_LIBRARIES)
list(JOIN libraries " " library_names)
set(header_lists "# The public headers of each library of the package, relative to its include folder.\n")
string(APPEND header_lists "set(Tessaly_LIBRARIES ${library_names})\n")
foreach(library IN LISTS libraries)
  get_property(headers GLOBAL PROPERTY TESSALY_HEADERS_${library})
  list(JOIN headers "\n  " headers)
  string(APPEND header_lists "set(Tessaly_${library}_HEADERS\n  ${headers})\n")
endforeach()
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/TessalyHeaders.cmake" CONTENT "${header_lists}" @ONLY)

install(FILES
  "${PROJECT_BINARY_DIR}/TessalyConfig.cmake"
  "${PROJECT_BINARY_DIR}/TessalyConfigVersion.cmake"
  "${PROJECT_BINARY_DIR}/TessalyHeaders.cmake"
  DESTINATION ${TESSALY_INSTALL_CMAKEDIR})
