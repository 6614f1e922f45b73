# The modules of the other platforms, each built beside the native one when
# its toolchain is installed.

# A build that needs only the other platforms' modules, not their suites,
# turns the suites off; the macOS suites run natively and stay.
option(EMBERDRIVE_CROSS_SUITES "Build the Windows and aarch64 suites, run under Wine and qemu" ON)

# emberdrive_add_cross_suite(NAME DIR): one test that runs a cross build's
# suites (in DIR, under its emulator) side by side, as many as there are
# cores but no more than four; the outer run counts it as that many
# processors.
function(emberdrive_add_cross_suite name dir)
  include(ProcessorCount)
  ProcessorCount(jobs)
  if(jobs LESS 1)
    set(jobs 1)
  elseif(jobs GREATER 4)
    set(jobs 4)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${dir} --output-on-failure --no-tests=error --parallel ${jobs})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 PROCESSORS ${jobs})
endfunction()

# emberdrive_add_cross_build(<target> <folder> <toolchain> [OUTPUTS <path>...] [CMAKE_ARGS <argument>...])
#
# This source tree configured again into <folder> with
# cmake/toolchains/<toolchain>.cmake and CMAKE_ARGS, and built by the
# ExternalProject <target> in every build of this one: the inner build knows
# its own dependencies, so an edited source is rebuilt. OUTPUTS, relative to
# <folder>, are the files of it that this build uses; a step that reads
# them names them through emberdrive_cross_outputs.
include(ExternalProject)
function(emberdrive_add_cross_build target folder toolchain)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "OUTPUTS;CMAKE_ARGS")
  list(TRANSFORM arg_OUTPUTS PREPEND ${folder}/ OUTPUT_VARIABLE outputs)
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${folder}
    PREFIX ${folder}-project
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DEMBERDRIVE_CROSS=OFF
      ${arg_CMAKE_ARGS}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${outputs}
    INSTALL_COMMAND "")
  set_property(TARGET ${target} PROPERTY EMBERDRIVE_CROSS_OUTPUTS ${outputs})
endfunction()

# emberdrive_cross_outputs(<variable> <cross build>...)
#
# Sets <variable> to what a custom command or target that reads the cross
# builds' OUTPUTS lists in its DEPENDS: the files, so that it runs again
# when one of them changes, and the cross builds' targets, so that they are
# built before it. Ninja learns the files from the byproducts alone; the
# Makefile generators know another target's files only through that
# target, and in a parallel build would look for a rule to make them.
function(emberdrive_cross_outputs variable)
  set(depends "")
  foreach(build IN LISTS ARGN)
    get_property(outputs TARGET ${build} PROPERTY EMBERDRIVE_CROSS_OUTPUTS)
    list(APPEND depends ${outputs} ${build})
  endforeach()
  set(${variable} ${depends} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CrossWindows.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CrossMacos.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CrossAarch64.cmake)
