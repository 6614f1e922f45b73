# Run by CPack after each generator (CPACK_POST_BUILD_SCRIPTS, see
# cmake/WindowsInstaller.cmake): once the ZIP generator has staged the
# Windows bundles, with their fixed modes and times, makes from them
# emberdrive-<version>-windows-x86_64-setup.exe beside the packages.
#
# Every staged Windows component (a folder with windows in its name) is
# installed by what it holds: a VST3 bundle (emberdrive.vst3 and
# emberdrive-stereo.vst3) into the common VST3 folder, a file emberdrive.clap into the common CLAP folder. Anything else stops the
# packing, so that a new format is given its folder here.
if(NOT CPACK_GENERATOR STREQUAL "ZIP" OR NOT CPACK_EMBERDRIVE_MAKENSIS)
  return()
endif()
file(GLOB components LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*windows*)
if(NOT components)
  return()
endif()
set(work ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/nsis-includes)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

set(install_lines "")
set(uninstall_files "")
set(uninstall_folders "")
# One staged item, `item` (a file or a folder), installed as `target`, the
# Windows path of the item.
function(add_item item target)
  if(IS_DIRECTORY ${item})
    list(PREPEND uninstall_folders "${target}")
    string(APPEND install_lines "CreateDirectory \"${target}\"\n")
    file(GLOB children LIST_DIRECTORIES true ${item}/*)
    list(SORT children)
    foreach(child IN LISTS children)
      get_filename_component(name ${child} NAME)
      add_item(${child} "${target}\\${name}")
    endforeach()
    set(uninstall_folders "${uninstall_folders}" PARENT_SCOPE)
    set(uninstall_files "${uninstall_files}" PARENT_SCOPE)
  else()
    get_filename_component(parent "${target}" DIRECTORY)
    string(REPLACE "/" "\\" parent "${parent}")
    string(APPEND install_lines "SetOutPath \"${parent}\"\nFile \"${item}\"\n")
    string(APPEND uninstall_files "Delete \"${target}\"\n")
    set(uninstall_files "${uninstall_files}" PARENT_SCOPE)
  endif()
  set(install_lines "${install_lines}" PARENT_SCOPE)
endfunction()

list(SORT components)
foreach(component IN LISTS components)
  file(GLOB items LIST_DIRECTORIES true ${component}/*)
  list(SORT items)
  foreach(item IN LISTS items)
    get_filename_component(name ${item} NAME)
    if(name MATCHES "\\.vst3$" AND IS_DIRECTORY ${item})
      add_item(${item} "$COMMONFILES64\\VST3\\${name}")
    elseif(name MATCHES "\\.clap$" AND NOT IS_DIRECTORY ${item})
      add_item(${item} "$COMMONFILES64\\CLAP\\${name}")
    else()
      message(FATAL_ERROR "The Windows installer has no folder for ${item}")
    endif()
  endforeach()
endforeach()
set(uninstall_lines "${uninstall_files}")
foreach(folder IN LISTS uninstall_folders)
  string(APPEND uninstall_lines "RMDir \"${folder}\"\n")
endforeach()
file(WRITE ${work}/install_files.nsh "${install_lines}")
file(WRITE ${work}/uninstall_files.nsh "${uninstall_lines}")

set(installer ${CPACK_PACKAGE_DIRECTORY}/emberdrive-${CPACK_PACKAGE_VERSION}-windows-x86_64-setup.exe)
execute_process(
  COMMAND ${CPACK_EMBERDRIVE_MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8
          -DVERSION=${CPACK_PACKAGE_VERSION} -DOUTFILE=${installer} -DINCLUDES=${work}
          ${CMAKE_CURRENT_LIST_DIR}/emberdrive.nsi
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed (${result}):\n${output}${errors}")
endif()
message(STATUS "- package: ${installer} generated.")
