# The macOS module, built with clang and ld64.lld beside the native one: this
# source tree configured again, module only, once per processor with its
# macOS toolchain, into ${CMAKE_BINARY_DIR}/macos-x86_64 (for macOS 10.13)
# and ${CMAKE_BINARY_DIR}/macos-arm64 (for macOS 11, Apple silicon). Their
# slices are joined into universal files in ${CMAKE_BINARY_DIR}/macos, which
# hosts on either kind of Mac load natively. The host library's Mach-O
# loader runs the slice of its own processor, so the native test suites
# reach the x86-64 slice at EMBERDRIVE_MACOS_BUNDLE, and the aarch64 cross
# build's suites, under qemu, the arm64 one.
include(${CMAKE_CURRENT_LIST_DIR}/LlvmTools.cmake)
if(NOT EMBERDRIVE_MACOS_CLANG OR NOT EMBERDRIVE_MACOS_LD64 OR NOT EMBERDRIVE_LLVM_LIPO)
  message(STATUS "macOS module: not built (clang, ld64.lld or llvm-lipo missing; Debian packages clang, lld and llvm)")
  return()
endif()

include(ExternalProject)
set(macos_dir ${CMAKE_BINARY_DIR}/macos)
set(macos_architectures x86_64 arm64)
set(EMBERDRIVE_MACOS_BUNDLE ${macos_dir}/emberdrive.vst3 CACHE INTERNAL "The macOS module's bundle")
set(EMBERDRIVE_MACOS_BINARY ${EMBERDRIVE_MACOS_BUNDLE}/Contents/MacOS/emberdrive CACHE INTERNAL
  "The macOS module's bundle executable")
set(EMBERDRIVE_MACOS_PROBE_BUNDLE ${macos_dir}/probe/emberdrive.vst3 CACHE INTERNAL
  "The macOS test build's bundle")

# What each slice's build makes that becomes universal: pairs of a folder
# (a bundle or a dSYM, relative to the build's folder) and the Mach-O file in
# it. The probe only where tests run. Another bundle built for macOS joins
# the universal build with its pair here.
set(macos_universal
  emberdrive.vst3 Contents/MacOS/emberdrive
  debug/emberdrive.dSYM Contents/Resources/DWARF/emberdrive
  emberdrive.clap Contents/MacOS/emberdrive
  debug/clap/emberdrive.dSYM Contents/Resources/DWARF/emberdrive
  emberdrive.component Contents/MacOS/emberdrive
  debug/au/emberdrive.dSYM Contents/Resources/DWARF/emberdrive)
if(EMBERDRIVE_BUILD_TESTS)
  list(APPEND macos_universal probe/emberdrive.vst3 Contents/MacOS/emberdrive)
endif()
set(macos_folders "")
set(macos_binaries "")
list(LENGTH macos_universal count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET macos_universal ${i} folder)
  list(GET macos_universal ${j} binary)
  list(APPEND macos_folders ${folder})
  list(APPEND macos_binaries ${folder}/${binary})
endforeach()

set(slice_dirs "")
set(slice_files "")
foreach(arch IN LISTS macos_architectures)
  set(arch_dir ${CMAKE_BINARY_DIR}/macos-${arch})
  list(APPEND slice_dirs ${arch_dir})
  list(TRANSFORM macos_binaries PREPEND ${arch_dir}/ OUTPUT_VARIABLE arch_files)
  list(APPEND slice_files ${arch_files})
  ExternalProject_Add(emberdrive_macos_${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${arch_dir}
    PREFIX ${CMAKE_BINARY_DIR}/macos-${arch}-project
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/macos-${arch}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DEMBERDRIVE_HOST_SIDE=OFF
      -DEMBERDRIVE_CROSS=OFF
      -DEMBERDRIVE_PROBE_MODULE=${EMBERDRIVE_BUILD_TESTS}
    # The inner build knows its own dependencies; run it every time so that an
    # edited source is rebuilt.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${arch_files}
    INSTALL_COMMAND "")
endforeach()

# The universal files, made again whenever a slice changes.
list(TRANSFORM macos_binaries PREPEND ${macos_dir}/ OUTPUT_VARIABLE universal_files)
set(join ${CMAKE_CURRENT_LIST_DIR}/macos/join_slices.cmake)
add_custom_command(OUTPUT ${universal_files}
  COMMAND ${CMAKE_COMMAND} -DLIPO=${EMBERDRIVE_LLVM_LIPO} "-DSLICES=${slice_dirs}" -DOUTPUT=${macos_dir}
          "-DFILES=${macos_folders}" -P ${join}
  DEPENDS ${slice_files} ${join}
  COMMENT "Joining the macOS slices into universal files"
  VERBATIM)
add_custom_target(emberdrive_macos ALL DEPENDS ${universal_files})
