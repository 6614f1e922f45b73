# cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DWORK=<dir> -DVERSION=<x.y.z.w>
#       -DMAKENSIS=<makensis> -DSCRIPT=<emberdrive.nsi> -DWINE=<wine> -DWINESERVER=<wineserver>
#       -DSUITE=<Windows processor suite .exe> [-DCLAP_SUITE=<Windows CLAP suite .exe>]
#       -P install_under_wine.cmake
#
# Packs the Windows installer and drives it silently (/S) in a new Wine
# prefix, as a user upgrading from an older version would:
#   1. an older version is installed, made from the same script with one
#      file more (one that later versions no longer ship);
#   2. this version is installed over it, then once more: each time the
#      folders hosts scan hold exactly this version's files, bit for bit the
#      ones in the Windows zip, once, and the list of programs has one entry
#      of this version;
#   3. the Windows processor suite passes on the modules where they were
#      installed, mono and stereo, and the CLAP suite on the CLAP library,
#      where there is one;
#   4. the uninstaller the entry names removes every file and folder of the
#      plug-in and its entry, and leaves the rest of the folders it shared
#      with other plug-ins as they were.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/wine)
set(drive ${prefix}/drive_c)
set(common "${drive}/Program Files/Common Files")
set(key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\emberdrive")
set(wine_env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY WINEPREFIX=${prefix} WINEARCH=win64
  WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

# A Windows program in the prefix; returns once it and every program it
# started have ended (the uninstaller runs on from a copy of itself).
function(wine)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT" "")
  run(COMMAND ${wine_env} ${WINE} ${arg_UNPARSED_ARGUMENTS} OUTPUT output)
  run(COMMAND ${wine_env} ${WINESERVER} -w)
  if(arg_OUTPUT)
    set(${arg_OUTPUT} "${output}" PARENT_SCOPE)
  endif()
endfunction()

# The uninstall entry as `reg query` lists it; empty when there is none.
function(uninstall_entry result)
  execute_process(COMMAND ${wine_env} ${WINE} reg query "${key}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_QUIET)
  if(failed)
    set(output "")
  endif()
  set(${result} "${output}" PARENT_SCOPE)
endfunction()

# The value `name` in such a listing, empty when it is absent.
function(entry_value entry name result)
  set(value "")
  if(entry MATCHES "    ${name}    REG_[A-Z_]+    ([^\r\n]*)")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

# Every file and folder under the prefix's drive with emberdrive in its path
# (its name or a folder's above it), relative to the drive.
function(plugin_paths result)
  file(GLOB_RECURSE paths LIST_DIRECTORIES true RELATIVE ${drive} ${drive}/*)
  list(FILTER paths INCLUDE REGEX "emberdrive")
  list(SORT paths)
  set(${result} "${paths}" PARENT_SCOPE)
endfunction()

# What this version's installer must put where hosts look: the Windows
# zips, unpacked, each top-level item under its format's folder.
run(COMMAND ${CPACK} -G ZIP --config ${CONFIG} -B ${WORK}/packages)
set(installer ${WORK}/packages/emberdrive-${VERSION}-windows-x86_64-setup.exe)
if(NOT EXISTS ${installer})
  message(FATAL_ERROR "cpack made no ${installer}")
endif()
file(GLOB windows_zips ${WORK}/packages/*windows*.zip)
if(NOT windows_zips)
  message(FATAL_ERROR "cpack made no Windows zip")
endif()
foreach(zip IN LISTS windows_zips)
  file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${WORK}/zip)
endforeach()
file(GLOB_RECURSE shipped RELATIVE ${WORK}/zip ${WORK}/zip/*)
set(expected "")
foreach(file IN LISTS shipped)
  if(file MATCHES "^[^/]+\\.vst3/")
    list(APPEND expected "VST3/${file}")
  elseif(file MATCHES "^[^/]+\\.clap$")
    list(APPEND expected "CLAP/${file}")
  else()
    message(FATAL_ERROR "the Windows zip holds ${file}, which has no folder hosts look in")
  endif()
endforeach()
list(SORT expected)
# Both VST3 modules go where hosts look, the stereo one beside the mono one.
foreach(name emberdrive emberdrive-stereo)
  if(NOT "VST3/${name}.vst3/Contents/x86_64-win/${name}.vst3" IN_LIST expected)
    message(FATAL_ERROR "the Windows zip holds no ${name}.vst3 module: ${expected}")
  endif()
endforeach()

# This version's files are where hosts look, once, with the zip's bytes, and
# the list of programs names this version.
function(check_installed when)
  file(GLOB_RECURSE found RELATIVE ${common} ${common}/VST3/* ${common}/CLAP/*)
  list(REMOVE_ITEM found VST3/other-plugin.vst3/Contents/x86_64-win/other-plugin.vst3)
  list(SORT found)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${when}: the plug-in folders hold\n  ${found}\nexpected\n  ${expected}")
  endif()
  foreach(file IN LISTS expected)
    string(REGEX REPLACE "^[A-Z0-9]+/" "" inside ${file})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${common}/${file} ${WORK}/zip/${inside}
      RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${when}: ${file} is not the file in the Windows zip")
    endif()
  endforeach()
  plugin_paths(paths)
  list(FILTER paths EXCLUDE REGEX "^Program Files/Common Files/(VST3|CLAP)/emberdrive")
  if(NOT paths STREQUAL "Program Files/emberdrive;Program Files/emberdrive/uninstall.exe")
    message(FATAL_ERROR "${when}: besides the plug-ins, the drive holds ${paths}")
  endif()
  uninstall_entry(entry)
  entry_value("${entry}" DisplayVersion version)
  entry_value("${entry}" QuietUninstallString quiet)
  if(NOT version STREQUAL VERSION OR NOT quiet STREQUAL "\"C:\\Program Files\\emberdrive\\uninstall.exe\" /S")
    message(FATAL_ERROR "${when}: the uninstall entry has version '${version}' and quiet uninstall '${quiet}'")
  endif()
endfunction()

run(COMMAND ${wine_env} ${WINE} wineboot --init)
run(COMMAND ${wine_env} ${WINESERVER} -w)

# An older version: the same script and the same files, one more.
file(GLOB stage LIST_DIRECTORIES true ${WORK}/packages/_CPack_Packages/*/ZIP/*/nsis-includes)
file(MAKE_DIRECTORY ${WORK}/older)
file(READ ${stage}/install_files.nsh install_lines)
file(READ ${stage}/uninstall_files.nsh uninstall_lines)
file(WRITE ${WORK}/older/retired.dll "a file only the older version shipped")
set(retired "$COMMONFILES64\\VST3\\emberdrive.vst3\\Contents\\x86_64-win")
file(WRITE ${WORK}/older/install_files.nsh "${install_lines}SetOutPath \"${retired}\"\nFile \"${WORK}/older/retired.dll\"\n")
file(WRITE ${WORK}/older/uninstall_files.nsh "Delete \"${retired}\\retired.dll\"\n${uninstall_lines}")
run(COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=1.0.0.0 -DOUTFILE=${WORK}/older/setup.exe -DINCLUDES=${WORK}/older ${SCRIPT})
wine(${WORK}/older/setup.exe /S)
if(NOT EXISTS "${common}/VST3/emberdrive.vst3/Contents/x86_64-win/retired.dll")
  message(FATAL_ERROR "the older version did not install")
endif()
uninstall_entry(entry)
entry_value("${entry}" DisplayVersion version)
if(NOT version STREQUAL "1.0.0.0")
  message(FATAL_ERROR "after the older version, the uninstall entry names version '${version}'")
endif()

# Another plug-in shares the VST3 folder; it stays through all of it.
set(other "${common}/VST3/other-plugin.vst3/Contents/x86_64-win/other-plugin.vst3")
file(WRITE ${other} "another vendor's plug-in")

wine(${installer} /S)
check_installed("upgrade over 1.0.0.0")
wine(${installer} /S)
check_installed("second install of ${VERSION}")

run(COMMAND ${wine_env} "EMBERDRIVE_BUNDLE=C:\\Program Files\\Common Files\\VST3\\emberdrive.vst3"
  "EMBERDRIVE_STEREO_BUNDLE=C:\\Program Files\\Common Files\\VST3\\emberdrive-stereo.vst3" ${WINE} ${SUITE}
  OUTPUT suite)
run(COMMAND ${wine_env} ${WINESERVER} -w)
if(NOT suite MATCHES "\\[  PASSED  \\] [0-9]+ tests")
  message(FATAL_ERROR "the processor suite did not pass on the installed module:\n${suite}")
endif()
message(STATUS "the Windows processor suite passes on the mono and stereo modules in C:\\Program Files\\Common Files\\VST3")
if("CLAP/emberdrive.clap" IN_LIST expected)
  if(NOT CLAP_SUITE)
    message(FATAL_ERROR "the installer holds a CLAP library, and this build has no Windows CLAP suite to try it")
  endif()
  run(COMMAND ${wine_env} "EMBERDRIVE_CLAP=C:\\Program Files\\Common Files\\CLAP\\emberdrive.clap"
    "EMBERDRIVE_BUNDLE=C:\\Program Files\\Common Files\\VST3\\emberdrive.vst3" ${WINE} ${CLAP_SUITE} OUTPUT suite)
  run(COMMAND ${wine_env} ${WINESERVER} -w)
  if(NOT suite MATCHES "\\[  PASSED  \\] [0-9]+ tests")
    message(FATAL_ERROR "the CLAP suite did not pass on the installed library:\n${suite}")
  endif()
  message(STATUS "the Windows CLAP suite passes on the library in C:\\Program Files\\Common Files\\CLAP")
endif()

uninstall_entry(entry)
entry_value("${entry}" UninstallString uninstall)
string(REGEX REPLACE "^\"(.*)\"$" "\\1" uninstall "${uninstall}")
wine("${uninstall}" /S)
plugin_paths(left)
if(left)
  message(FATAL_ERROR "after the uninstall, the drive still holds ${left}")
endif()
uninstall_entry(entry)
if(NOT entry STREQUAL "")
  message(FATAL_ERROR "after the uninstall, the list of programs still has its entry:\n${entry}")
endif()
file(READ ${other} kept)
if(NOT kept STREQUAL "another vendor's plug-in")
  message(FATAL_ERROR "the uninstall changed another plug-in")
endif()
file(REMOVE_RECURSE ${WORK})
