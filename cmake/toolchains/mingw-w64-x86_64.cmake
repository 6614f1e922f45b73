# Cross-compiles for 64-bit Windows with MinGW-w64 (Debian g++-mingw-w64-x86-64)
# and runs the built programs under Wine, so ctest runs the Windows tests on
# Linux.
#
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The POSIX thread model gives the tests std::thread; the module links no C++
# runtime and so no thread library either way.
find_program(EMBERDRIVE_MINGW_CC NAMES x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-gcc)
find_program(EMBERDRIVE_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(EMBERDRIVE_MINGW_RC NAMES x86_64-w64-mingw32-windres)
if(NOT EMBERDRIVE_MINGW_CC OR NOT EMBERDRIVE_MINGW_CXX)
  message(FATAL_ERROR
    "The Windows build needs x86_64-w64-mingw32-gcc and -g++ (Debian package g++-mingw-w64-x86-64). "
    "Found: gcc='${EMBERDRIVE_MINGW_CC}' g++='${EMBERDRIVE_MINGW_CXX}'.")
endif()
set(CMAKE_C_COMPILER ${EMBERDRIVE_MINGW_CC})
set(CMAKE_CXX_COMPILER ${EMBERDRIVE_MINGW_CXX})
if(EMBERDRIVE_MINGW_RC)
  set(CMAKE_RC_COMPILER ${EMBERDRIVE_MINGW_RC})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their C++ runtime and thread library inside, so Wine needs no
# MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# cmake/wine-run.sh stops with a clear message when Wine is not installed.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh ABSOLUTE)
