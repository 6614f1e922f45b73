# The Windows bundle around the plug-in module:
#
#   emberdrive.vst3/Contents/x86_64-win/emberdrive.vst3   the module, a DLL
#   emberdrive.vst3/Contents/Resources/                   the module's datadir
#
# emberdrive_windows_bundle(<target> <bundle dir> <extra exports>)
#
# Links <target>, a MODULE library, as that DLL (emberdrive-stereo.vst3 in
# the stereo bundle). A .def file names the library as its file and exports exactly GetPluginFactory, DllMain and
# the plain C names in <extra exports>. The module starts at DllMain itself,
# without MinGW's start-up code, and imports only KERNEL32 and msvcrt.dll:
# the little it needs of libgcc, libmingwex and libmingw32 (stack probes, the
# C99 front of vsnprintf, exp and log with their error hook) is linked in.
function(emberdrive_windows_bundle target bundle extra_exports)
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  set(exports GetPluginFactory DllMain ${extra_exports})
  list(JOIN exports "\n    " export_lines)
  get_filename_component(library ${bundle} NAME)
  file(CONFIGURE OUTPUT ${def}
    CONTENT "LIBRARY \"${library}\"\nEXPORTS\n    ${export_lines}\n")

  set_target_properties(${target} PROPERTIES
    SUFFIX .vst3
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-win
    LINK_DEPENDS ${def})
  target_link_options(${target} PRIVATE -nostdlib -Wl,--entry=DllMain -Wl,--no-insert-timestamp ${def})
  target_link_libraries(${target} PRIVATE
    -Wl,--start-group mingw32 mingwex msvcrt kernel32 gcc -Wl,--end-group)
  file(MAKE_DIRECTORY ${bundle}/Contents/Resources)
endfunction()
