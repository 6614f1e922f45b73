# The macOS module, built with clang and ld64.lld beside the native one: this
# source tree configured again into ${CMAKE_BINARY_DIR}/macos with the macOS
# toolchain, module only. It runs here through the host library's Mach-O
# loader, so the native test suites reach it at EMBERDRIVE_MACOS_BUNDLE.
include(${CMAKE_CURRENT_LIST_DIR}/LlvmTools.cmake)
if(NOT EMBERDRIVE_MACOS_CLANG OR NOT EMBERDRIVE_MACOS_LD64)
  message(STATUS "macOS module: not built (clang or ld64.lld missing; Debian packages clang and lld)")
  return()
endif()

include(ExternalProject)
set(macos_dir ${CMAKE_BINARY_DIR}/macos)
set(EMBERDRIVE_MACOS_BUNDLE ${macos_dir}/emberdrive.vst3 CACHE INTERNAL "The macOS module's bundle")
set(EMBERDRIVE_MACOS_BINARY ${EMBERDRIVE_MACOS_BUNDLE}/Contents/MacOS/emberdrive CACHE INTERNAL
  "The macOS module's bundle executable")
set(EMBERDRIVE_MACOS_PROBE_BUNDLE ${macos_dir}/probe/emberdrive.vst3 CACHE INTERNAL
  "The macOS test build's bundle")
ExternalProject_Add(emberdrive_macos
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${macos_dir}
  PREFIX ${CMAKE_BINARY_DIR}/macos-project
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/macos-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DEMBERDRIVE_HOST_SIDE=OFF
    -DEMBERDRIVE_CROSS=OFF
    -DEMBERDRIVE_PROBE_MODULE=${EMBERDRIVE_BUILD_TESTS}
  # The inner build knows its own dependencies; run it every time so that an
  # edited source is rebuilt.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${EMBERDRIVE_MACOS_BINARY} ${EMBERDRIVE_MACOS_PROBE_BUNDLE}/Contents/MacOS/emberdrive
  INSTALL_COMMAND "")
