# The Linux aarch64 module, built with GCC's aarch64 cross compiler beside the
# native one: this source tree configured again into ${CMAKE_BINARY_DIR}/aarch64
# with the aarch64 toolchain. Its module goes into the native bundle beside
# the x86-64 one (Contents/aarch64-linux/emberdrive.so), one bundle for both.
# With qemu-user and GoogleTest's sources installed that build also holds the
# host library (Mach-O loader included) and the test suites, and one CTest
# here, aarch64-suite, runs its tests under qemu.
find_program(EMBERDRIVE_AARCH64_GXX aarch64-linux-gnu-g++)
if(NOT EMBERDRIVE_AARCH64_GXX)
  message(STATUS "Linux aarch64 module: not built (aarch64-linux-gnu-g++ missing; Debian package g++-aarch64-linux-gnu)")
  return()
endif()

find_program(EMBERDRIVE_QEMU_AARCH64 qemu-aarch64)
set(aarch64_tests OFF)
if(EMBERDRIVE_BUILD_TESTS AND EMBERDRIVE_QEMU_AARCH64 AND EXISTS ${EMBERDRIVE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(aarch64_tests ON)
elseif(EMBERDRIVE_BUILD_TESTS)
  message(STATUS "aarch64 tests: not built (they need qemu-aarch64 and GoogleTest's sources in "
    "${EMBERDRIVE_GOOGLETEST_SOURCE}; Debian packages qemu-user and googletest)")
endif()

# The macOS bundles, when this build makes them with an arm64 slice
# (cmake/CrossMacos.cmake), for the aarch64 build's Mach-O loader to run in
# the suites' macOS variants, against the arm64 slice.
option(EMBERDRIVE_AARCH64_MACOS_SUITES "Run the macOS variants of the suites in the aarch64 build" ON)
set(aarch64_macos_args "")
if(EMBERDRIVE_AARCH64_MACOS_SUITES AND aarch64_tests AND DEFINED EMBERDRIVE_MACOS_BUNDLE
   AND arm64 IN_LIST macos_architectures)
  set(aarch64_macos_args
    -DEMBERDRIVE_MACOS_BUNDLE=${EMBERDRIVE_MACOS_BUNDLE}
    -DEMBERDRIVE_MACOS_PROBE_BUNDLE=${EMBERDRIVE_MACOS_PROBE_BUNDLE}
    -DEMBERDRIVE_MACOS_STEREO_BUNDLE=${EMBERDRIVE_MACOS_STEREO_BUNDLE})
endif()

include(ExternalProject)
set(aarch64_dir ${CMAKE_BINARY_DIR}/aarch64)
set(aarch64_module Contents/aarch64-linux/emberdrive.so)
set(aarch64_stereo_module Contents/aarch64-linux/emberdrive-stereo.so)
ExternalProject_Add(emberdrive_aarch64
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${aarch64_dir}
  PREFIX ${CMAKE_BINARY_DIR}/aarch64-project
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/linux-aarch64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DEMBERDRIVE_HOST_SIDE=${aarch64_tests}
    -DEMBERDRIVE_TOOLS=OFF
    -DEMBERDRIVE_CROSS=OFF
    -DEMBERDRIVE_PROBE_MODULE=${EMBERDRIVE_BUILD_TESTS}
    -DEMBERDRIVE_GOOGLETEST_SOURCE=${EMBERDRIVE_GOOGLETEST_SOURCE}
    ${aarch64_macos_args}
  # The inner build knows its own dependencies; run it every time so that an
  # edited source is rebuilt.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${aarch64_dir}/emberdrive.vst3/${aarch64_module}
                   ${aarch64_dir}/emberdrive-stereo.vst3/${aarch64_stereo_module}
  INSTALL_COMMAND "")
if(TARGET emberdrive_macos)
  add_dependencies(emberdrive_aarch64 emberdrive_macos)
endif()

# The shipped bundles hold both processors' modules.
add_custom_target(emberdrive_aarch64_in_bundle ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${aarch64_dir}/emberdrive.vst3/${aarch64_module}
          ${EMBERDRIVE_BUNDLE_DIR}/${aarch64_module}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${aarch64_dir}/emberdrive-stereo.vst3/${aarch64_stereo_module}
          ${EMBERDRIVE_STEREO_BUNDLE_DIR}/${aarch64_stereo_module}
  DEPENDS emberdrive_aarch64 emberdrive emberdrive_stereo
  COMMENT "Putting the aarch64 modules into the bundles"
  VERBATIM)

# The aarch64 LV2 bundle: the inner build's module beside this build's
# Turtle, which is the same for every processor. An LV2 bundle names one
# binary, so each processor has a bundle of its own.
if(TARGET emberdrive_lv2_module)
  set(EMBERDRIVE_AARCH64_LV2_BUNDLE_DIR ${aarch64_dir}/emberdrive.lv2 CACHE INTERNAL "The aarch64 LV2 bundle")
  add_custom_target(emberdrive_aarch64_lv2_bundle ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${EMBERDRIVE_LV2_BUNDLE_DIR}/manifest.ttl
            ${EMBERDRIVE_LV2_BUNDLE_DIR}/emberdrive.ttl ${EMBERDRIVE_AARCH64_LV2_BUNDLE_DIR}
    DEPENDS emberdrive_aarch64 emberdrive_lv2_module
    COMMENT "Putting the Turtle into the aarch64 LV2 bundle"
    VERBATIM)
endif()

if(aarch64_tests)
  emberdrive_add_cross_suite(aarch64-suite ${aarch64_dir})
endif()
