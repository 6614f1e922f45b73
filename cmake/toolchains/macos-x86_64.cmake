# Cross-compiles the plug-in module for macOS on x86-64 with clang and ld64.lld.
# There is no Apple SDK: the module reaches only a few C functions, and
# cmake/macos/libSystem.tbd declares exactly those as the system library's.
#
#   cmake -S . -B build/macos -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/macos-x86_64.cmake -DEMBERDRIVE_HOST_SIDE=OFF

set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# Darwin 17 is macOS 10.13, the oldest system the module is built for.
set(CMAKE_SYSTEM_VERSION 17)
set(EMBERDRIVE_MACOS_VERSION 10.13)
set(EMBERDRIVE_MACOS_TRIPLE x86_64-apple-macos${EMBERDRIVE_MACOS_VERSION})

include(${CMAKE_CURRENT_LIST_DIR}/../LlvmTools.cmake)
if(NOT EMBERDRIVE_MACOS_CLANG OR NOT EMBERDRIVE_MACOS_CLANGXX OR NOT EMBERDRIVE_MACOS_LD64)
  message(FATAL_ERROR
    "The macOS build needs clang, clang++ and ld64.lld (Debian packages clang and lld). "
    "Found: clang='${EMBERDRIVE_MACOS_CLANG}' clang++='${EMBERDRIVE_MACOS_CLANGXX}' "
    "ld64.lld='${EMBERDRIVE_MACOS_LD64}'.")
endif()

set(CMAKE_C_COMPILER ${EMBERDRIVE_MACOS_CLANG})
set(CMAKE_CXX_COMPILER ${EMBERDRIVE_MACOS_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${EMBERDRIVE_MACOS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${EMBERDRIVE_MACOS_TRIPLE})

# No SDK to search: keep CMake from asking xcrun for one and from adding -isysroot.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "No Apple SDK: the module links the project's libSystem stub" FORCE)
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "One architecture, given by the target triple" FORCE)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Nothing can be linked into a runnable program without the C runtime's start
# files, so CMake's compiler checks stop at a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The stub takes the place of -lSystem at the end of every link line.
set(EMBERDRIVE_MACOS_SYSTEM_STUB ${CMAKE_CURRENT_LIST_DIR}/../macos/libSystem.tbd)
cmake_path(NORMAL_PATH EMBERDRIVE_MACOS_SYSTEM_STUB)
set(CMAKE_C_STANDARD_LIBRARIES "${EMBERDRIVE_MACOS_SYSTEM_STUB}")
set(CMAKE_CXX_STANDARD_LIBRARIES "${EMBERDRIVE_MACOS_SYSTEM_STUB}")
set(emberdrive_macos_link_flags
  "-nostdlib --ld-path=${EMBERDRIVE_MACOS_LD64} "
  "-Wl,-platform_version,macos,${EMBERDRIVE_MACOS_VERSION},${EMBERDRIVE_MACOS_VERSION}")
string(CONCAT emberdrive_macos_link_flags ${emberdrive_macos_link_flags})
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${emberdrive_macos_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${emberdrive_macos_link_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${emberdrive_macos_link_flags}")

# The filter coefficients the macOS module ships with (cmake/Flags.cmake).
set(EMBERDRIVE_MACOS_COEFFICIENTS ON)
