# Helper functions shared by every target of the project.
include(GenerateExportHeader)

set(TESSALY_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Tessaly")

# Settings every compiled target of the project shares.
function(tessaly_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_17)
  set_target_properties(${target} PROPERTIES
    CXX_EXTENSIONS OFF
    AUTOMOC ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# tessaly_add_library(<name> HEADER_DIR <dir> SOURCES ... HEADERS ...
#                     [PUBLIC_LINKS ...] [PRIVATE_LINKS ...] [RESOURCES ...] [OCCT])
# Builds the shared library <name> (alias Tessaly::<name>) from files of the current
# directory. HEADER_DIR is its include path ("tessaly/widgets"); the export header is
# <HEADER_DIR>/<name>_export.h with the macro <NAME>_EXPORT. OCCT adds the OCCT headers
# as a system include of the public interface.
function(tessaly_add_library name)
  cmake_parse_arguments(ARG "OCCT" "HEADER_DIR" "SOURCES;HEADERS;PUBLIC_LINKS;PRIVATE_LINKS;RESOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES} ${ARG_RESOURCES})
  add_library(Tessaly::${name} ALIAS ${name})
  tessaly_target_defaults(${name})
  set_target_properties(${name} PROPERTIES
    AUTORCC ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${name}
    # Installed, the libraries find their siblings in their own folder.
    INSTALL_RPATH "$ORIGIN")
  string(TOUPPER "${name}" upper)
  set(export_header "${CMAKE_BINARY_DIR}/include/${ARG_HEADER_DIR}/${name}_export.h")
  generate_export_header(${name} BASE_NAME ${upper} EXPORT_FILE_NAME "${export_header}")
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(ARG_OCCT)
    target_include_directories(${name} SYSTEM PUBLIC
      $<BUILD_INTERFACE:${OpenCASCADE_INCLUDE_DIR}>
      $<INSTALL_INTERFACE:${OpenCASCADE_INCLUDE_DIR}>)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  # The public headers and the export header, installed under their include paths
  # (<HEADER_DIR>/...) relative to the source tree and to the generated include tree.
  target_sources(${name} PUBLIC
    FILE_SET HEADERS BASE_DIRS "${PROJECT_SOURCE_DIR}" FILES ${ARG_HEADERS}
    FILE_SET export_header TYPE HEADERS BASE_DIRS "${CMAKE_BINARY_DIR}/include" FILES "${export_header}")
  install(TARGETS ${name} EXPORT TessalyTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILE_SET export_header DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

# tessaly_add_test(<name> SOURCES ... [LINKS ...] [DISPLAY] [OCCT])
# A QTest executable registered with CTest. DISPLAY runs it on the xcb platform (the
# test command starts Xvfb); other tests run on the offscreen platform.
function(tessaly_add_test name)
  cmake_parse_arguments(ARG "DISPLAY;OCCT" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessaly_target_defaults(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LINKS})
  if(ARG_OCCT)
    target_include_directories(${name} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_DISPLAY)
    set(platform xcb)
  else()
    set(platform offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};LIBGL_ALWAYS_SOFTWARE=1;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 600)
endfunction()

# tessaly_add_benchmark(<name> SOURCES ... [LINKS ...] [OCCT])
# A timing executable; built with the project, never run as a test.
function(tessaly_add_benchmark name)
  cmake_parse_arguments(ARG "OCCT" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessaly_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  if(ARG_OCCT)
    target_include_directories(${name} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  endif()
endfunction()
