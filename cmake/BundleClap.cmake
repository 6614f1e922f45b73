# emberdrive_add_clap_module(<target> <parent dir>)
#
# Links the CLAP binding into <parent dir>/emberdrive.clap in the layout of
# the target platform: a plain shared object on Linux, a DLL on Windows, a
# bundle (emberdrive.clap/Contents/MacOS/emberdrive) on macOS. It exports
# exactly clap_entry and depends on nothing but the C runtime and math
# library. Its debug information goes to <parent dir>/debug/clap.
include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)

function(emberdrive_add_clap_module target parent)
  add_library(${target} MODULE
    $<TARGET_OBJECTS:emberdrive_clap>
    $<TARGET_OBJECTS:emberdrive_core>
    $<TARGET_OBJECTS:emberdrive_params>)
  target_link_libraries(${target} PRIVATE emberdrive_dsp)
  # The C driver links no C++ runtime.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C OUTPUT_NAME emberdrive PREFIX "")

  if(APPLE)
    include(${PROJECT_SOURCE_DIR}/cmake/BundleMacos.cmake)
    emberdrive_macos_bundle(${target} ${parent}/emberdrive.clap "" ${PROJECT_SOURCE_DIR}/cmake/macos/clap_exports.txt)
  elseif(WIN32)
    # The module starts at a DllMain of its own, without MinGW's start-up
    # code, and imports only KERNEL32 and msvcrt.dll (cmake/BundleWindows.cmake).
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY \"emberdrive.clap\"\nEXPORTS\n    clap_entry DATA\n")
    set_target_properties(${target} PROPERTIES
      SUFFIX .clap
      LIBRARY_OUTPUT_DIRECTORY ${parent}
      LINK_DEPENDS ${def})
    target_link_options(${target} PRIVATE -nostdlib -Wl,--entry=DllMain -Wl,--no-insert-timestamp ${def})
    target_link_libraries(${target} PRIVATE
      -Wl,--start-group mingw32 mingwex msvcrt kernel32 gcc -Wl,--end-group)
  else()
    include(${PROJECT_SOURCE_DIR}/cmake/LinuxModule.cmake)
    set_target_properties(${target} PROPERTIES SUFFIX .clap LIBRARY_OUTPUT_DIRECTORY ${parent})
    emberdrive_linux_module(${target} clap_entry)
  endif()
  file(MAKE_DIRECTORY ${parent}/debug/clap)
  emberdrive_reproducible_module(${target} ${parent}/debug/clap)
endfunction()
