# run_readme_host(<prefix> <work_dir>), included by run_consumer.cmake: the README's short
# host, taken from README.md as it stands (the CMake block and the C++ block that follow
# the marker line below), is configured and built against the package installed in
# <prefix>, then run on the xcb platform with watch_readme_host.cpp linked in: that ends it
# once its viewport has shown its frame, and fails it when the frame does not come or the
# library logs a warning.

set(README_HOST_MARKER "<!-- The package test builds and runs this host")
set(README_HOST_WATCH "${CMAKE_CURRENT_LIST_DIR}/watch_readme_host.cpp")
get_filename_component(README_HOST_TESTS_DIR "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
get_filename_component(README_HOST_README "${README_HOST_TESTS_DIR}/../README.md" ABSOLUTE)

# The body of the first block fenced as <language> after the marker in <text>, and the
# text after that block.
function(readme_block text language out_block out_rest)
  set(fence "```${language}\n")
  string(FIND "${text}" "${fence}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md: no ${language} block follows \"${README_HOST_MARKER}\"")
  endif()
  string(LENGTH "${fence}" fence_length)
  math(EXPR start "${start} + ${fence_length}")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n```" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "README.md: the ${language} block of the short host is not closed")
  endif()
  string(SUBSTRING "${text}" 0 ${end} block)
  math(EXPR end "${end} + 4")
  string(SUBSTRING "${text}" ${end} -1 text)
  set(${out_block} "${block}\n" PARENT_SCOPE)
  set(${out_rest} "${text}" PARENT_SCOPE)
endfunction()

function(run_readme_host prefix work_dir)
  file(READ "${README_HOST_README}" readme)
  string(FIND "${readme}" "${README_HOST_MARKER}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md has no line \"${README_HOST_MARKER}\"")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 readme)
  readme_block("${readme}" cmake project readme)
  readme_block("${readme}" cpp main readme)

  set(source "${work_dir}/source")
  file(WRITE "${source}/main.cpp" "${main}")
  file(WRITE "${source}/CMakeLists.txt" "${project}
# Added by the package test: ends the host once its viewport has shown its frame.
target_sources(host PRIVATE \"${README_HOST_WATCH}\")
target_include_directories(host PRIVATE \"${README_HOST_TESTS_DIR}\")
")
  run(${CMAKE_COMMAND} -S "${source}" -B "${work_dir}/build" -G "${GENERATOR}"
      "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=Release)
  run(${CMAKE_COMMAND} --build "${work_dir}/build")
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
      LP_NUM_THREADS=2 "${work_dir}/build/host")
endfunction()
