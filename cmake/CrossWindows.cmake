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
if(EMBERDRIVE_BUILD_TESTS AND EMBERDRIVE_CROSS_SUITES AND EMBERDRIVE_WINE AND EXISTS ${EMBERDRIVE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(windows_tests ON)
elseif(EMBERDRIVE_BUILD_TESTS AND NOT EMBERDRIVE_CROSS_SUITES)
  message(STATUS "Windows tests: not built (EMBERDRIVE_CROSS_SUITES is OFF)")
elseif(EMBERDRIVE_BUILD_TESTS)
  message(STATUS "Windows tests: not built (they need wine and GoogleTest's sources in "
    "${EMBERDRIVE_GOOGLETEST_SOURCE}; Debian packages wine and googletest)")
endif()

set(windows_dir ${CMAKE_BINARY_DIR}/windows)
emberdrive_add_cross_build(emberdrive_windows ${windows_dir} mingw-w64-x86_64
  OUTPUTS emberdrive.vst3/Contents/x86_64-win/emberdrive.vst3 emberdrive.clap
  CMAKE_ARGS
    -DEMBERDRIVE_HOST_SIDE=${windows_tests}
    -DEMBERDRIVE_TOOLS=OFF
    -DEMBERDRIVE_PROBE_MODULE=${EMBERDRIVE_BUILD_TESTS}
    -DEMBERDRIVE_GOOGLETEST_SOURCE=${EMBERDRIVE_GOOGLETEST_SOURCE})

if(windows_tests)
  emberdrive_add_cross_suite(windows-suite ${windows_dir})
endif()
