# What the macOS toolchains share (macos-x86_64.cmake, macos-arm64.cmake): the
# module cross-compiled with clang and linked by ld64.lld. There is no Apple
# SDK: the module reaches only a few C functions, and cmake/macos/libSystem.tbd
# declares exactly those as the system library's. The including file sets
# CMAKE_SYSTEM_PROCESSOR, CMAKE_SYSTEM_VERSION, EMBERDRIVE_MACOS_VERSION (the
# oldest macOS the slice runs on) and EMBERDRIVE_MACOS_TRIPLE.

set(CMAKE_SYSTEM_NAME Darwin)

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
