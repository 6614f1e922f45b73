# Cross-compiles the plug-in module for macOS on x86-64 with clang and ld64.lld:
# the universal file's Intel slice (cmake/CrossMacos.cmake joins the slices).
#
#   cmake -S . -B build/macos -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/macos-x86_64.cmake -DEMBERDRIVE_HOST_SIDE=OFF

set(CMAKE_SYSTEM_PROCESSOR x86_64)
# Darwin 17 is macOS 10.13, the oldest system the module is built for.
set(CMAKE_SYSTEM_VERSION 17)
set(EMBERDRIVE_MACOS_VERSION 10.13)
set(EMBERDRIVE_MACOS_TRIPLE x86_64-apple-macos${EMBERDRIVE_MACOS_VERSION})
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)
