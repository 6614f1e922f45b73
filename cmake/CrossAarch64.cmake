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
if(EMBERDRIVE_BUILD_TESTS AND EMBERDRIVE_CROSS_SUITES AND EMBERDRIVE_QEMU_AARCH64 AND EXISTS ${EMBERDRIVE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(aarch64_tests ON)
elseif(EMBERDRIVE_BUILD_TESTS AND NOT EMBERDRIVE_CROSS_SUITES)
  message(STATUS "aarch64 tests: not built (EMBERDRIVE_CROSS_SUITES is OFF)")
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

set(aarch64_dir ${CMAKE_BINARY_DIR}/aarch64)
# What the aarch64 build makes that goes into this build's bundles, beside
# the x86-64 module: paths relative to either build's folder. Another bundle
# that holds both processors' modules joins with its path here.
set(aarch64_in_bundles emberdrive.vst3/Contents/aarch64-linux/emberdrive.so
  emberdrive-stereo.vst3/Contents/aarch64-linux/emberdrive-stereo.so)
emberdrive_add_cross_build(emberdrive_aarch64 ${aarch64_dir} linux-aarch64
  OUTPUTS ${aarch64_in_bundles}
  CMAKE_ARGS
    -DEMBERDRIVE_HOST_SIDE=${aarch64_tests}
    -DEMBERDRIVE_TOOLS=OFF
    -DEMBERDRIVE_PROBE_MODULE=${EMBERDRIVE_BUILD_TESTS}
    -DEMBERDRIVE_GOOGLETEST_SOURCE=${EMBERDRIVE_GOOGLETEST_SOURCE}
    ${aarch64_macos_args})
if(TARGET emberdrive_macos)
  add_dependencies(emberdrive_aarch64 emberdrive_macos)
endif()

# The shipped bundles hold both processors' modules.
set(copies "")
foreach(path IN LISTS aarch64_in_bundles)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${aarch64_dir}/${path} ${CMAKE_BINARY_DIR}/${path})
endforeach()
emberdrive_cross_outputs(aarch64_outputs emberdrive_aarch64)
add_custom_target(emberdrive_aarch64_in_bundle ALL
  ${copies}
  DEPENDS ${aarch64_outputs} emberdrive emberdrive_stereo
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
