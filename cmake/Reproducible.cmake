# Modules that are the same bytes whoever builds them, wherever and whenever:
# no build folder in any string, no build ID, no link time, and the debug
# information in a file of its own beside the bundle, not inside it.
#
# Source and build paths that reach the objects (file names and the compile
# folder in debug information, __FILE__) become relative to the tree. The
# compilers try the maps last first, so the build folder, which may lie inside
# the source tree, comes last.
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# emberdrive_reproducible_module(<target> <debug dir>)
#
# Links <target>, a module in its bundle, without build-dependent bytes, and
# moves its debug information to <debug dir>: <name>.debug with a debug link
# in the module for ELF and PE, <name>.dSYM for Mach-O.
function(emberdrive_reproducible_module target debug_dir)
  set(module $<TARGET_FILE:${target}>)
  set(name $<TARGET_FILE_NAME:${target}>)
  if(APPLE)
    # The linker's debug map names each object by its path and time; relative
    # paths and zero times keep the map, and the UUID hashed over it, stable.
    target_link_options(${target} PRIVATE "LINKER:-oso_prefix,${PROJECT_BINARY_DIR}/")
    set_property(TARGET ${target} PROPERTY C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env ZERO_AR_DATE=1)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LlvmTools.cmake)
    if(EMBERDRIVE_DSYMUTIL)
      # The map's object paths are relative to the build folder now.
      set(keep_debug ${EMBERDRIVE_DSYMUTIL} --oso-prepend-path=${PROJECT_BINARY_DIR} ${module}
                     -o ${debug_dir}/${name}.dSYM)
    else()
      set(keep_debug ${CMAKE_COMMAND} -E echo "dsymutil not found: ${name} keeps no debug information")
    endif()
    # Local symbols go with the debug map; the exported ones stay.
    set(strip ${CMAKE_STRIP} -x ${module})
  else()
    # The DLL is already linked without a time stamp (BundleWindows.cmake).
    if(NOT WIN32)
      target_link_options(${target} PRIVATE -Wl,--build-id=none)
    endif()
    set(objcopy ${CMAKE_OBJCOPY})
    if(WIN32)
      # objcopy stamps a rewritten PE image with the time unless told one.
      set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
    endif()
    set(keep_debug ${objcopy} --only-keep-debug ${module} ${debug_dir}/${name}.debug)
    set(strip ${objcopy} --strip-debug --strip-unneeded --add-gnu-debuglink=${name}.debug ${module})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${debug_dir}
    COMMAND ${keep_debug}
    COMMAND ${strip}
    WORKING_DIRECTORY ${debug_dir}
    COMMENT "Moving ${name}'s debug information to ${debug_dir}"
    VERBATIM)
endfunction()
