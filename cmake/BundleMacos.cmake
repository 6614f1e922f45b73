# The macOS bundle around the plug-in module:
#
#   emberdrive.vst3/Contents/MacOS/emberdrive   the module, a Mach-O bundle (MH_BUNDLE)
#   emberdrive.vst3/Contents/Info.plist         what CFBundle reads to find and name it
#   emberdrive.vst3/Contents/PkgInfo            "BNDL????"
#   emberdrive.vst3/Contents/Resources/         the module's datadir
#
# emberdrive_macos_bundle(<target> [<bundle dir> [<extra exports> [<export list> [<plist>]]]])
#
# Lays out <target>, a MODULE library, as the executable of <bundle dir>
# (default ${PROJECT_BINARY_DIR}/emberdrive.vst3). Only the entry points in
# <export list> (default cmake/macos/exports.txt, the VST3 ones) and the
# plain C names in <extra exports> leave the binary. A bundle whose folder
# is not a .vst3 gets an identifier of its own, com.tennor.emberdrive.<ext>.
# <plist> is the Info.plist template (default cmake/macos/Info.plist.in); it
# may use every variable the function sets, and EMBERDRIVE_BUNDLE_* ones
# the caller sets.
function(emberdrive_macos_bundle target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "MODULE_LIBRARY")
    message(FATAL_ERROR "emberdrive_macos_bundle: ${target} is a ${type}; "
      "a macOS plug-in must be a MODULE library so that it links as a bundle")
  endif()
  set(bundle ${PROJECT_BINARY_DIR}/emberdrive.vst3)
  if(ARGC GREATER 1)
    set(bundle ${ARGV1})
  endif()
  set(extra_exports "")
  if(ARGC GREATER 2)
    set(extra_exports ${ARGV2})
  endif()

  set(templates ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/macos)
  set(contents ${bundle}/Contents)
  set(base_exports ${templates}/exports.txt)
  if(ARGC GREATER 3)
    set(base_exports ${ARGV3})
  endif()

  # Mach-O names carry a leading underscore; the extras are given as C names.
  file(READ ${base_exports} export_list)
  foreach(name IN LISTS extra_exports)
    string(APPEND export_list "_${name}\n")
  endforeach()
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  file(CONFIGURE OUTPUT ${exports} CONTENT "${export_list}" @ONLY)

  # CMake links a MODULE library on Darwin with -bundle; the name is bare.
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME emberdrive
    PREFIX ""
    SUFFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${contents}/MacOS)
  target_link_options(${target} PRIVATE
    "LINKER:-exported_symbols_list,${exports}"
    "LINKER:-dead_strip")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})

  set(EMBERDRIVE_BUNDLE_EXECUTABLE emberdrive)
  set(EMBERDRIVE_BUNDLE_IDENTIFIER com.tennor.emberdrive)
  get_filename_component(bundle_kind ${bundle} LAST_EXT)
  if(NOT bundle_kind STREQUAL ".vst3")
    string(SUBSTRING ${bundle_kind} 1 -1 bundle_kind)
    string(APPEND EMBERDRIVE_BUNDLE_IDENTIFIER .${bundle_kind})
  endif()
  set(EMBERDRIVE_BUNDLE_VERSION ${PROJECT_VERSION})
  set(plist ${templates}/Info.plist.in)
  if(ARGC GREATER 4)
    set(plist ${ARGV4})
  endif()
  configure_file(${plist} ${contents}/Info.plist @ONLY)
  configure_file(${templates}/PkgInfo ${contents}/PkgInfo COPYONLY)
  file(MAKE_DIRECTORY ${contents}/Resources)
endfunction()
