# emberdrive_add_gtest(<target> [MACOS] [MACOS_FILTER <filter>] [STEREO] [<gtest_discover_tests arguments>...])
#
# Registers a GoogleTest program with CTest, the one way every suite and its
# Windows and macOS variants are registered.
#
# Natively every test becomes its own CTest through gtest_discover_tests,
# with the arguments given. With MACOS, and where this build has the macOS
# module (made here, or its bundles handed in as EMBERDRIVE_MACOS_BUNDLE and
# EMBERDRIVE_MACOS_PROBE_BUNDLE) and the Mach-O loader, the whole program
# runs once more as the CTest <prefix>macos (TEST_PREFIX, or the target and a
# dot), against the macOS modules: EMBERDRIVE_BUNDLE, EMBERDRIVE_STEREO_BUNDLE
# and EMBERDRIVE_PROBE_BUNDLE name its bundles and EMBERDRIVE_COEFFICIENTS=macos
# its golden coefficient set. MACOS_FILTER is that run's --gtest_filter.
#
# With STEREO, for a suite whose tests all drive one module (the variant
# under test, tests/support/variants.h), the whole program runs once more as
# the CTest <prefix>stereo, with EMBERDRIVE_VARIANT=Stereo: every test then
# drives the stereo module. With MACOS too, <prefix>stereo.macos does the
# same against the macOS stereo module. In the cross builds it is one more
# CTest beside the program's own.
#
# In the Windows cross build the program runs under an emulator (Wine),
# where every start costs a tenth of a second or more and discovery would
# start each program during the build too: there the program is one CTest,
# named after TEST_PREFIX without its trailing dot (or after the target), and
# runs all its tests in a single start; the native build runs that build's
# tests as windows-suite (cmake/CrossWindows.cmake). TEST_FILTER, EXTRA_ARGS,
# WORKING_DIRECTORY and PROPERTIES apply to that CTest too.
include(GoogleTest)

function(emberdrive_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 variant "MACOS;STEREO" "MACOS_FILTER" "")
  set(discovery ${variant_UNPARSED_ARGUMENTS})
  # Discovery's other keywords are named only so that they end the lists
  # before them.
  cmake_parse_arguments(arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;TEST_FILTER;TEST_LIST;WORKING_DIRECTORY;DISCOVERY_TIMEOUT;DISCOVERY_MODE;XML_OUTPUT_DIR"
    "EXTRA_ARGS;PROPERTIES" ${discovery})
  string(REGEX REPLACE "[.:_-]+$" "" name "${arg_TEST_PREFIX}")
  if(name STREQUAL "")
    set(name ${target})
  endif()

  # The macOS variant, where this build has the Mach-O loader and the macOS
  # bundles: made here, or handed in by the build that made them (the
  # aarch64 cross build, whose loader runs their arm64 slices under qemu).
  if(variant_MACOS AND TARGET emberdrive_macho AND (TARGET emberdrive_macos OR EMBERDRIVE_MACOS_BUNDLE))
    set(filter "")
    if(variant_MACOS_FILTER)
      set(filter "--gtest_filter=${variant_MACOS_FILTER}")
    endif()
    if(TARGET emberdrive_macos)
      add_dependencies(${target} emberdrive_macos)
    endif()
    set(macos_environment
      "EMBERDRIVE_BUNDLE=${EMBERDRIVE_MACOS_BUNDLE};EMBERDRIVE_STEREO_BUNDLE=${EMBERDRIVE_MACOS_STEREO_BUNDLE};EMBERDRIVE_PROBE_BUNDLE=${EMBERDRIVE_MACOS_PROBE_BUNDLE};EMBERDRIVE_COEFFICIENTS=macos")
    add_test(NAME ${name}.macos COMMAND ${target} ${filter})
    set_tests_properties(${name}.macos PROPERTIES ENVIRONMENT "${macos_environment}")
    if(variant_STEREO)
      add_test(NAME ${name}.stereo.macos COMMAND ${target} ${filter})
      set_tests_properties(${name}.stereo.macos PROPERTIES ENVIRONMENT "${macos_environment};EMBERDRIVE_VARIANT=Stereo")
    endif()
  endif()

  if(variant_STEREO)
    set(stereo_directory ${CMAKE_CURRENT_BINARY_DIR})
    if(arg_WORKING_DIRECTORY)
      set(stereo_directory ${arg_WORKING_DIRECTORY})
    endif()
    set(stereo_arguments ${arg_EXTRA_ARGS})
    if(arg_TEST_FILTER)
      list(APPEND stereo_arguments --gtest_filter=${arg_TEST_FILTER})
    endif()
    add_test(NAME ${name}.stereo COMMAND ${target} ${stereo_arguments} WORKING_DIRECTORY ${stereo_directory})
    set_tests_properties(${name}.stereo PROPERTIES ENVIRONMENT EMBERDRIVE_VARIANT=Stereo)
  endif()

  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} ${discovery})
    return()
  endif()

  set(arguments ${arg_EXTRA_ARGS})
  if(arg_TEST_FILTER)
    list(APPEND arguments --gtest_filter=${arg_TEST_FILTER})
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${target} ${arguments} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
