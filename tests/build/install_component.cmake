# cmake -DSOURCE=<tree> -DWORK=<dir> -P install_component.cmake
#
# Where a plain `cmake --install` on a Mac puts the Audio Unit: the rule of
# cmake/InstallBeside.cmake, run here in a small project of its own with a
# stand-in bundle, since only a build on macOS installs the real one. The
# component registry scans ~/Library/Audio/Plug-Ins/Components without
# descending, so the bundle must land straight in it.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(project ${WORK}/project)
file(MAKE_DIRECTORY ${project}/emberdrive.component/Contents/MacOS)
file(WRITE ${project}/emberdrive.component/Contents/MacOS/emberdrive "the executable")
file(WRITE ${project}/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(install_component NONE)
include(${SOURCE}/cmake/InstallBeside.cmake)
emberdrive_install_au_component(${project}/emberdrive.component au)
")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${WORK}/build
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring failed:\n${output}")
endif()

# prefix | where the bundle must be, both under WORK
set(cases
  "home/.vst3|home/Library/Audio/Plug-Ins/Components"
  "home/.vst3/|home/Library/Audio/Plug-Ins/Components"
  "plugins|plugins"
  "some/vst3|some/vst3")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 prefix)
  list(GET fields 1 expected)
  file(REMOVE_RECURSE ${WORK}/root)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/root/${prefix}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "prefix ${prefix}: installing failed:\n${output}")
  endif()
  set(installed ${WORK}/root/${expected}/emberdrive.component/Contents/MacOS/emberdrive)
  if(NOT EXISTS ${installed})
    file(GLOB_RECURSE found RELATIVE ${WORK}/root ${WORK}/root/*)
    message(FATAL_ERROR "prefix ${prefix}: no ${expected}/emberdrive.component; installed: ${found}")
  endif()
  message(STATUS "prefix ${prefix}: ${expected}/emberdrive.component")
endforeach()
file(REMOVE_RECURSE ${WORK})
