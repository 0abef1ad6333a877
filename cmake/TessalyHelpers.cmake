# Helper functions shared by every target of the project.
include(GenerateExportHeader)

set(TESSALY_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Tessaly")

# OCCT's headers, for the libraries whose public headers include them. Installed, it
# carries no path: the package config gives it the include folder of the OpenCASCADE
# package that find_dependency() finds on the host's machine.
add_library(occt_headers INTERFACE)
add_library(Tessaly::occt_headers ALIAS occt_headers)
target_include_directories(occt_headers SYSTEM INTERFACE $<BUILD_INTERFACE:${OpenCASCADE_INCLUDE_DIR}>)
install(TARGETS occt_headers EXPORT TessalyTargets)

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
#                     [PUBLIC_LINKS ...] [PRIVATE_LINKS ...] [RESOURCES ...] [OCCT] [OBJECTS])
# Builds the shared library <name> (alias Tessaly::<name>) from files of the current
# directory. HEADER_DIR is its include path ("tessaly/widgets"); the export header is
# <HEADER_DIR>/<name>_export.h with the macro <NAME>_EXPORT. OCCT adds the OCCT headers
# as a system include of the public interface. OBJECTS compiles the sources once into
# the OBJECT library <name>_objects, which the shared library is made of and which a
# test links in place of the shared library to reach internal code that is not exported.
# HEADERS and the export header are the library's public headers, all it installs: they
# are recorded for the package's header list (TessalyInstall.cmake). An internal header
# (*_p.h) belongs to SOURCES.
function(tessaly_add_library name)
  cmake_parse_arguments(ARG "OCCT;OBJECTS" "HEADER_DIR" "SOURCES;HEADERS;PUBLIC_LINKS;PRIVATE_LINKS;RESOURCES" ${ARGN})
  set(public_headers "")
  foreach(header IN LISTS ARG_HEADERS)
    if(header MATCHES "_p\\.h$")
      message(FATAL_ERROR "${name}: the internal header ${header} is listed in HEADERS")
    endif()
    get_filename_component(header "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH header "${PROJECT_SOURCE_DIR}" "${header}")
    list(APPEND public_headers "${header}")
  endforeach()
  list(APPEND public_headers "${ARG_HEADER_DIR}/${name}_export.h")
  set_property(GLOBAL APPEND PROPERTY TESSALY_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY TESSALY_HEADERS_${name} "${public_headers}")
  set(include_dirs
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(ARG_OBJECTS)
    add_library(${name}_objects OBJECT ${ARG_SOURCES})
    tessaly_target_defaults(${name}_objects)
    set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Compiled as the shared library's own code, so that its export macro exports.
    target_compile_definitions(${name}_objects PRIVATE ${name}_EXPORTS)
    target_include_directories(${name}_objects PUBLIC ${include_dirs})
    if(ARG_OCCT)
      target_link_libraries(${name}_objects PUBLIC occt_headers)
    endif()
    target_link_libraries(${name}_objects PUBLIC ${ARG_PUBLIC_LINKS} ${ARG_PRIVATE_LINKS})
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects> ${ARG_RESOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES} ${ARG_RESOURCES})
  endif()
  add_library(Tessaly::${name} ALIAS ${name})
  tessaly_target_defaults(${name})
  if(ARG_OBJECTS)
    # The objects hold the meta-object code already.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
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
  target_include_directories(${name} PUBLIC ${include_dirs})
  if(ARG_OCCT)
    target_link_libraries(${name} PUBLIC occt_headers)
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

# tessaly_add_internal_library(<name> SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# A static, position-independent library of code that several deliverables share without
# being specified to link each other. They link it PRIVATE; it is never installed and
# exports nothing. Its headers end in _p.h and are included by their source-tree path.
function(tessaly_add_internal_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  tessaly_target_defaults(${name})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/include")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# tessaly_display_command(<out_var> [NO_BACKING_STORE] [SCREEN <width>x<height>] <command>...)
# Sets <out_var> to <command> run on an Xvfb server of its own (1280x1024 unless SCREEN says
# otherwise, 24 bits), which xvfb-run starts on a free display and stops after it;
# NO_BACKING_STORE starts a server that keeps no window contents (-bs), where a window moved
# over another exposes it. Without xvfb-run, <command> alone.
function(tessaly_display_command out_var)
  cmake_parse_arguments(ARG "NO_BACKING_STORE" "SCREEN" "" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x1024)
  endif()
  set(server "-screen 0 ${ARG_SCREEN}x24")
  if(ARG_NO_BACKING_STORE)
    string(APPEND server " -bs")
  endif()
  find_program(TESSALY_XVFB_RUN xvfb-run)
  if(TESSALY_XVFB_RUN)
    set(${out_var} ${TESSALY_XVFB_RUN} -a -s "${server}" ${ARG_UNPARSED_ARGUMENTS} PARENT_SCOPE)
  else()
    set(${out_var} ${ARG_UNPARSED_ARGUMENTS} PARENT_SCOPE)
  endif()
endfunction()

# tessaly_add_test_run(<name> <test> [NO_BACKING_STORE] [WINDOW_MANAGER] [SCREEN <width>x<height>]
#                      [ARGS ...])
# Registers another run of the DISPLAY test <test> as <name>, with ARGS given to it, on an X
# server of its own (tessaly_display_command) and in the test's environment. WINDOW_MANAGER
# runs it under openbox, which frames its windows (cmake/with-window-manager.sh); without
# openbox on the machine, no such run is registered.
function(tessaly_add_test_run name test)
  cmake_parse_arguments(ARG "NO_BACKING_STORE;WINDOW_MANAGER" "SCREEN" "ARGS" ${ARGN})
  set(server_option)
  if(ARG_NO_BACKING_STORE)
    set(server_option NO_BACKING_STORE)
  endif()
  if(ARG_SCREEN)
    list(APPEND server_option SCREEN ${ARG_SCREEN})
  endif()
  set(runner)
  if(ARG_WINDOW_MANAGER)
    find_program(TESSALY_OPENBOX openbox)
    if(NOT TESSALY_OPENBOX)
      message(STATUS "openbox not found: ${name} is not registered")
      return()
    endif()
    set(runner ${PROJECT_SOURCE_DIR}/cmake/with-window-manager.sh)
  endif()
  tessaly_display_command(command ${server_option} ${runner} $<TARGET_FILE:${test}> ${ARG_ARGS})
  add_test(NAME ${name} COMMAND ${command})
  get_test_property(${test} ENVIRONMENT environment)
  get_test_property(${test} TIMEOUT timeout)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${timeout})
endfunction()

# tessaly_add_test(<name> SOURCES ... [LINKS ...] [DISPLAY | X_SERVER] [OCCT])
# A QTest executable registered with CTest. DISPLAY runs it on the xcb platform, on an X
# server of its own that the test command starts (tessaly_display_command), so that tests
# that read the screen or move the pointer run beside each other; other tests run on the
# offscreen platform, X_SERVER ones with an X server of their own all the same (for
# OCCT's display connection).
function(tessaly_add_test name)
  cmake_parse_arguments(ARG "DISPLAY;X_SERVER;OCCT" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessaly_target_defaults(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LINKS})
  if(ARG_OCCT)
    target_include_directories(${name} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  endif()
  if(ARG_DISPLAY OR ARG_X_SERVER)
    tessaly_display_command(command $<TARGET_FILE:${name}>)
    add_test(NAME ${name} COMMAND ${command})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(ARG_DISPLAY)
    set(platform xcb)
  else()
    set(platform offscreen)
  endif()
  # Mesa's software rasterizer draws with two threads rather than one per core: the tests
  # run side by side, and that many threads in each would crowd the machine.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};LIBGL_ALWAYS_SOFTWARE=1;LP_NUM_THREADS=2;QT_LOGGING_RULES=qt.qpa.*=false"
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
