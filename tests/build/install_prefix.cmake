# cmake -DSOURCE=<tree> -DWORK=<dir> -P install_prefix.cmake
#
# Where a plain `cmake --install` puts the bundle: the user's ~/.vst3, and the
# system's /usr/local/lib/vst3 when there is no home folder (containers, CI),
# never a folder at the root such as /.vst3.
cmake_minimum_required(VERSION 3.25)
set(cases
  "home|HOME=/home/producer|/home/producer/.vst3"
  "no home|--unset=HOME|/usr/local/lib/vst3"
  "empty home|HOME=|/usr/local/lib/vst3"
  "home at the root|HOME=/|/usr/local/lib/vst3")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 environment)
  list(GET fields 2 expected)
  file(REMOVE_RECURSE ${WORK})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment}
            ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DEMBERDRIVE_HOST_SIDE=OFF -DEMBERDRIVE_CROSS=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: configuring failed:\n${output}")
  endif()
  file(STRINGS ${WORK}/CMakeCache.txt prefix REGEX "^CMAKE_INSTALL_PREFIX:")
  string(REGEX REPLACE "^[^=]*=" "" prefix "${prefix}")
  if(NOT prefix STREQUAL expected)
    message(FATAL_ERROR "${name}: the install prefix is '${prefix}', not '${expected}'")
  endif()
  message(STATUS "${name}: ${prefix}")
endforeach()
file(REMOVE_RECURSE ${WORK})
