# cmake -P script: check_exports() passes a package whose installed headers are the ones
# its header list names, and fails one that installs a header on no list, misses a listed
# one, or exports a name that no installed header declares. Each case is a prefix with
# LIBRARY, its public HEADER (a path under SOURCE_DIR) and a header list naming HEADER,
# plus one header of the case; the check runs in a cmake process of its own (this script
# again, with CHECK_PREFIX), since a failed check stops the process.
cmake_minimum_required(VERSION 3.23)
include("${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake")
set(cmakedir lib/cmake/Tessaly)
if(DEFINED CHECK_PREFIX)
  check_exports("${CHECK_PREFIX}" "${cmakedir}")
  return()
endif()

set(failures "")

# check_case(<name> <header> <header text> LISTED|UNLISTED <expected complaint>)
# <header> (a path under include/, or "" for none) is installed with <header text>, or only
# listed when the text is ""; LISTED puts it on the library's list. The expected complaint
# is "" for a package that passes.
function(check_case name header text listing expected)
  set(prefix "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${prefix}")
  file(COPY "${LIBRARY}" DESTINATION "${prefix}/lib")
  get_filename_component(header_dir "${HEADER}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${HEADER}" DESTINATION "${prefix}/include/${header_dir}")
  set(listed "${HEADER}")
  if(NOT text STREQUAL "")
    file(WRITE "${prefix}/include/${header}" "${text}")
  endif()
  if(listing STREQUAL "LISTED")
    list(APPEND listed "${header}")
    list(REMOVE_DUPLICATES listed)
  endif()
  file(WRITE "${prefix}/${cmakedir}/TessalyHeaders.cmake"
    "set(Tessaly_LIBRARIES glyph_source)\nset(Tessaly_glyph_source_HEADERS ${listed})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK_PREFIX=${prefix} -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${name}: the check failed:\n${out}\n")
    endif()
  elseif(rc EQUAL 0)
    string(APPEND failures "${name}: the check passed, expected \"${expected}\"\n")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "${name}: expected \"${expected}\" in:\n${out}\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(not_api_text "#pragma once\n/** @file\n * Not part of the API and may change without notice.\n */\nnamespace tessaly {\nQIcon get_icon(const QString &name, int size);\n}\n")

check_case(api_only "" "" UNLISTED "")
check_case(public_type tessaly/value_types.h
  "#pragma once\nnamespace tessaly {\n/// A public type defined in its header alone.\nstruct Extent {\n    int width = 0;\n};\n}\n"
  LISTED "")
# Qt's and KDE's public headers mark single members so.
check_case(internal_member tessaly/icon_request.h
  "#pragma once\nnamespace tessaly {\n/// An icon as a host asks for it.\nstruct IconRequest {\n    int size = 16;\n    /// @internal Set by the library.\n    bool cached = false;\n};\n}\n"
  LISTED "")
# A header is judged by the list alone, whatever its name or text say of it.
check_case(not_api_listed tessaly/icon_state.h "${not_api_text}" LISTED "")
check_case(not_api_unlisted tessaly/icon_state.h "${not_api_text}" UNLISTED
  "installed header on no library's list: tessaly/icon_state.h")
check_case(private_unlisted tessaly/icons_p.h "#pragma once\n" UNLISTED
  "installed header on no library's list: tessaly/icons_p.h")
check_case(listed_missing tessaly/icon_theme.h "" LISTED
  "listed header of glyph_source not installed: tessaly/icon_theme.h")
# The library's header without clear_icon_cache(), which the library exports.
check_case(undeclared_export "${HEADER}"
  "#pragma once\nnamespace tessaly {\nQIcon get_icon(const QString &name, int size);\n}\n"
  LISTED "tessaly::clear_icon_cache")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
