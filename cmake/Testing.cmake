# emberdrive_add_gtest(<target> [<gtest_discover_tests arguments>...])
#
# Registers a GoogleTest program with CTest. Natively every test becomes its
# own CTest through gtest_discover_tests, with the arguments given. In a cross
# build the program runs under an emulator (Wine), where every start costs a
# tenth of a second or more and discovery would start each program during the
# build too: there the program is one CTest,
# named after TEST_PREFIX without its trailing dot (or after the target), and
# runs all its tests in a single start. TEST_FILTER, EXTRA_ARGS,
# WORKING_DIRECTORY and PROPERTIES apply to that CTest too.
include(GoogleTest)

function(emberdrive_add_gtest target)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} ${ARGN})
    return()
  endif()
  # Discovery's other keywords are named only so that they end the lists
  # before them; a single CTest has no use for them.
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;TEST_FILTER;TEST_LIST;WORKING_DIRECTORY;DISCOVERY_TIMEOUT;DISCOVERY_MODE;XML_OUTPUT_DIR"
    "EXTRA_ARGS;PROPERTIES")
  string(REGEX REPLACE "[.:_-]+$" "" name "${arg_TEST_PREFIX}")
  if(name STREQUAL "")
    set(name ${target})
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
