# The test suites are built when GoogleTest is there, and skipped with a
# message saying why when not: the bundles and the tools need only the build
# packages. CMAKE_DISABLE_FIND_PACKAGE_GTest=ON skips them on purpose, and
# EMBERDRIVE_BENCHMARKS=OFF the benchmark.
#
# Sets EMBERDRIVE_BUILD_TESTS and EMBERDRIVE_BUILD_BENCHMARKS.

# Where the Windows build compiles GoogleTest from (cmake/CrossWindows.cmake
# hands it on; tests/CMakeLists.txt reads it there).
set(EMBERDRIVE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")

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

# The benchmark needs nothing beyond the build packages; a build that wants
# only the bundles and the tool turns it off.
option(EMBERDRIVE_BENCHMARKS "Build the benchmark tool" ON)
if(EMBERDRIVE_TOOLS AND NOT CMAKE_CROSSCOMPILING)
  if(EMBERDRIVE_BENCHMARKS)
    set(EMBERDRIVE_BUILD_BENCHMARKS ON)
  else()
    message(STATUS "Benchmarks: not built (EMBERDRIVE_BENCHMARKS is OFF)")
  endif()
endif()
