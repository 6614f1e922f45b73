# Cross-compiles the plug-in module for macOS on Apple silicon with clang and
# ld64.lld: the universal file's arm64 slice (cmake/CrossMacos.cmake joins the
# slices). The linker signs it ad hoc, as macOS requires of arm64 code.
#
#   cmake -S . -B build/macos-arm64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/macos-arm64.cmake -DEMBERDRIVE_HOST_SIDE=OFF

set(CMAKE_SYSTEM_PROCESSOR arm64)
# Darwin 20 is macOS 11, the first system that runs on Apple silicon.
set(CMAKE_SYSTEM_VERSION 20)
set(EMBERDRIVE_MACOS_VERSION 11.0)
set(EMBERDRIVE_MACOS_TRIPLE arm64-apple-macos${EMBERDRIVE_MACOS_VERSION})
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)
