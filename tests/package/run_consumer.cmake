# cmake -P script: install and check the package, move it, configure the consumer against
# it, build its hosts, run them.
cmake_minimum_required(VERSION 3.23)
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/installed")
include("${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake")
check_exports("${WORK_DIR}/installed" "${CMAKEDIR}")
# The exported targets name no folder of this machine (OCCT's headers come from the
# OpenCASCADE package that the package config finds).
file(READ "${WORK_DIR}/installed/${CMAKEDIR}/TessalyTargets.cmake" targets)
string(REPLACE "|" ";" machine_paths "${MACHINE_PATHS}")
foreach(path IN LISTS machine_paths)
  string(FIND "${targets}" "${path}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The exported targets name ${path}")
  endif()
endforeach()
# The package is relocatable: the hosts build against the prefix moved elsewhere.
file(RENAME "${WORK_DIR}/installed" "${prefix}")
run(${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
# The hosts start from the prefix as installed, without LD_LIBRARY_PATH.
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "${WORK_DIR}/build/consumer")
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "${WORK_DIR}/build/viewport_host")
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "${WORK_DIR}/build/inspector_host")
# The README's short host, as the README has it.
include("${CMAKE_CURRENT_LIST_DIR}/readme_host/readme_host.cmake")
run_readme_host("${prefix}" "${WORK_DIR}/readme_host")
