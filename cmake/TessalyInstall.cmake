# Installs the exported targets and the package configuration so that a host can
# find_package(Tessaly) and link Tessaly::<deliverable>.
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
install(FILES
  "${PROJECT_BINARY_DIR}/TessalyConfig.cmake"
  "${PROJECT_BINARY_DIR}/TessalyConfigVersion.cmake"
  DESTINATION ${TESSALY_INSTALL_CMAKEDIR})
