# The Windows module, built with MinGW-w64 beside the native one: this source
# tree configured again into ${CMAKE_BINARY_DIR}/windows with the MinGW
# toolchain. With Wine and GoogleTest's sources installed that build also holds
# the host library and the test suites, and one CTest here, windows-suite,
# runs its tests under Wine.
find_program(EMBERDRIVE_MINGW_GXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
if(NOT EMBERDRIVE_MINGW_GXX)
  message(STATUS "Windows module: not built (x86_64-w64-mingw32-g++ missing; Debian package g++-mingw-w64-x86-64)")
  return()
endif()

find_program(EMBERDRIVE_WINE wine)
set(windows_tests OFF)
if(EMBERDRIVE_BUILD_TESTS AND EMBERDRIVE_WINE AND EXISTS ${EMBERDRIVE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(windows_tests ON)
elseif(EMBERDRIVE_BUILD_TESTS)
  message(STATUS "Windows tests: not built (they need wine and GoogleTest's sources in "
    "${EMBERDRIVE_GOOGLETEST_SOURCE}; Debian packages wine and googletest)")
endif()

include(ExternalProject)
set(windows_dir ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(emberdrive_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_dir}
  PREFIX ${CMAKE_BINARY_DIR}/windows-project
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DEMBERDRIVE_HOST_SIDE=${windows_tests}
    -DEMBERDRIVE_TOOLS=OFF
    -DEMBERDRIVE_CROSS=OFF
    -DEMBERDRIVE_PROBE_MODULE=${EMBERDRIVE_BUILD_TESTS}
    -DEMBERDRIVE_GOOGLETEST_SOURCE=${EMBERDRIVE_GOOGLETEST_SOURCE}
  # The inner build knows its own dependencies; run it every time so that an
  # edited source is rebuilt.
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

if(windows_tests)
  emberdrive_add_cross_suite(windows-suite ${windows_dir})
endif()
