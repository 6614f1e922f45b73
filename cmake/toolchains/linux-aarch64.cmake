# Cross-compiles for 64-bit ARM Linux with GCC (Debian g++-aarch64-linux-gnu)
# and runs the built programs under qemu-user with Debian's aarch64 C
# libraries (libc6-dev-arm64-cross), so ctest runs the aarch64 tests here.
#
#   cmake -S . -B build/aarch64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-aarch64.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

find_program(EMBERDRIVE_AARCH64_CC aarch64-linux-gnu-gcc)
find_program(EMBERDRIVE_AARCH64_CXX aarch64-linux-gnu-g++)
if(NOT EMBERDRIVE_AARCH64_CC OR NOT EMBERDRIVE_AARCH64_CXX)
  message(FATAL_ERROR
    "The aarch64 build needs aarch64-linux-gnu-gcc and -g++ (Debian package g++-aarch64-linux-gnu). "
    "Found: gcc='${EMBERDRIVE_AARCH64_CC}' g++='${EMBERDRIVE_AARCH64_CXX}'.")
endif()
set(CMAKE_C_COMPILER ${EMBERDRIVE_AARCH64_CC})
set(CMAKE_CXX_COMPILER ${EMBERDRIVE_AARCH64_CXX})

set(EMBERDRIVE_AARCH64_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${EMBERDRIVE_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulator finds the aarch64 dynamic loader and libraries under -L. When
# it is missing, the programs still build and each test says what is absent.
find_program(EMBERDRIVE_QEMU_AARCH64 qemu-aarch64)
if(EMBERDRIVE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${EMBERDRIVE_QEMU_AARCH64} -L ${EMBERDRIVE_AARCH64_SYSROOT})
endif()
