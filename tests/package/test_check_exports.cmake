# cmake -P script: check_exports() passes a package of API and fails one that installs a
# header holding none. Each case is a prefix with LIBRARY and its public HEADER, plus one
# header of the case; the check runs in a cmake process of its own (this script again,
# with CHECK_PREFIX), since a failed check stops the process.
cmake_minimum_required(VERSION 3.23)
include("${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake")
if(DEFINED CHECK_PREFIX)
  check_exports("${CHECK_PREFIX}")
  return()
endif()

set(failures "")

# check_case(<name> <header text> <expected complaint>, or "" for a package that passes)
function(check_case name text expected)
  set(prefix "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${prefix}")
  file(COPY "${LIBRARY}" DESTINATION "${prefix}/lib")
  file(COPY "${HEADER}" DESTINATION "${prefix}/include/tessaly")
  if(NOT text STREQUAL "")
    file(WRITE "${prefix}/include/tessaly/${name}" "${text}")
  endif()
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

check_case(api_only "" "")
check_case(value_types.h "#pragma once\nnamespace tessaly {\n/// A public type defined in its header alone.\nstruct Extent {\n    int width = 0;\n};\n}\n" "")
check_case(icons_p.h "#pragma once\n" "internal header installed")
check_case(icon_state.h
  "#pragma once\n/** @file\n * Internal to the library: hosts do not use it.\n */\nnamespace tessaly {\nQIcon get_icon(const QString &name, int size);\n}\n"
  "installed header marked internal")
check_case(row_role.h
  "#pragma once\n// The role beside get_icon().\nnamespace tessaly {\ninline constexpr int ROW_ROLE = 257;\nclass QIcon;\n}\n"
  "installed header declares nothing that a library exports")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
