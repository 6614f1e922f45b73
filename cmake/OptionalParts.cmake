# The test suites and the benchmarks are built when their packages are there,
# and skipped with a message saying why when not: the bundles and the tools
# need only the build packages. CMAKE_DISABLE_FIND_PACKAGE_GTest=ON and
# CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON skip them on purpose.
#
# Sets EMBERDRIVE_BUILD_TESTS and EMBERDRIVE_BUILD_BENCHMARKS.
set(EMBERDRIVE_BUILD_TESTS OFF)
set(EMBERDRIVE_BUILD_BENCHMARKS OFF)
if(NOT EMBERDRIVE_HOST_SIDE)
  return()
endif()

# A cross build is asked for its tests only when it can build them, from
# GoogleTest's sources (tests/CMakeLists.txt).
if(CMAKE_CROSSCOMPILING)
  set(EMBERDRIVE_BUILD_TESTS ON)
else()
  find_package(GTest)
  if(GTest_FOUND)
    set(EMBERDRIVE_BUILD_TESTS ON)
  elseif(CMAKE_DISABLE_FIND_PACKAGE_GTest)
    message(STATUS "Tests: not built (CMAKE_DISABLE_FIND_PACKAGE_GTest is set)")
  else()
    message(STATUS "Tests: not built (GoogleTest not found; Debian packages libgtest-dev and libgmock-dev, "
      "or scripts/deps.sh test)")
  endif()
endif()

if(EMBERDRIVE_TOOLS AND NOT CMAKE_CROSSCOMPILING)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    set(EMBERDRIVE_BUILD_BENCHMARKS ON)
  elseif(CMAKE_DISABLE_FIND_PACKAGE_benchmark)
    message(STATUS "Benchmarks: not built (CMAKE_DISABLE_FIND_PACKAGE_benchmark is set)")
  else()
    message(STATUS "Benchmarks: not built (Google Benchmark not found; Debian package libbenchmark-dev, "
      "or scripts/deps.sh test)")
  endif()
endif()
