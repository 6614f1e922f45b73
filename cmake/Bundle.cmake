# emberdrive_add_module(<target> <parent dir> [VARIANT mono|stereo] [SOURCES ...] [EXPORTS ...])
#
# Links the module's code into <parent dir>/emberdrive.vst3 (the mono
# variant, the default) or <parent dir>/emberdrive-stereo.vst3 in the layout
# of the target platform, its module file named as its bundle, exporting
# exactly the platform's entry points plus EXPORTS, and depending on nothing
# but the C runtime and math library. The variant picks the build of the
# binding with its variant record (vst3/variant.h); everything else is the
# same code. Its
# debug information goes to <parent dir>/debug (cmake/Reproducible.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)

# A Linux bundle holds a folder per processor, named as VST3 hosts look for it.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(EMBERDRIVE_LINUX_ARCHITECTURE aarch64)
else()
  set(EMBERDRIVE_LINUX_ARCHITECTURE x86_64)
endif()

# emberdrive_variant_name(<variant> <variable>): the bundle's and the
# module's name for a variant, emberdrive or emberdrive-stereo.
set(EMBERDRIVE_VARIANTS mono stereo)
function(emberdrive_variant_name variant variable)
  if(variant STREQUAL "mono")
    set(${variable} emberdrive PARENT_SCOPE)
  elseif(variant STREQUAL "stereo")
    set(${variable} emberdrive-stereo PARENT_SCOPE)
  else()
    message(FATAL_ERROR "emberdrive: no module variant ${variant} (mono or stereo)")
  endif()
endfunction()

function(emberdrive_add_module target parent)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "VARIANT" "SOURCES;EXPORTS")
  if(NOT arg_VARIANT)
    set(arg_VARIANT mono)
  endif()
  emberdrive_variant_name(${arg_VARIANT} name)
  set(bundle ${parent}/${name}.vst3)
  add_library(${target} MODULE
    $<TARGET_OBJECTS:emberdrive_entry>
    $<TARGET_OBJECTS:emberdrive_vst3_${arg_VARIANT}>
    $<TARGET_OBJECTS:emberdrive_core>
    $<TARGET_OBJECTS:emberdrive_params>
    ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE emberdrive_dsp)
  # The C driver links no C++ runtime.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C OUTPUT_NAME ${name} PREFIX "")

  if(APPLE)
    include(${PROJECT_SOURCE_DIR}/cmake/BundleMacos.cmake)
    emberdrive_macos_bundle(${target} ${bundle} "${arg_EXPORTS}")
  elseif(WIN32)
    include(${PROJECT_SOURCE_DIR}/cmake/BundleWindows.cmake)
    emberdrive_windows_bundle(${target} ${bundle} "${arg_EXPORTS}")
  else()
    include(${PROJECT_SOURCE_DIR}/cmake/LinuxModule.cmake)
    set_target_properties(${target} PROPERTIES
      SUFFIX .so
      LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${EMBERDRIVE_LINUX_ARCHITECTURE}-linux)
    emberdrive_linux_module(${target} GetPluginFactory ModuleEntry ModuleExit TCharToD ${arg_EXPORTS})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources)
  file(MAKE_DIRECTORY ${parent}/debug)
  emberdrive_reproducible_module(${target} ${parent}/debug)
endfunction()
