# cmake -DSOURCE=<tree> -DWORK=<dir>
#       -DTARGETS=emberdrive,emberdrive_clap_module[,emberdrive_windows][,emberdrive_macos][,emberdrive_aarch64_in_bundle]
#       -P reproducible_modules.cmake
#
# Two clean builds of the same sources, from two checkout folders of
# different names and depths into two build folders, the second started
# later: every module (Linux, and Linux aarch64, Windows and macOS where
# their toolchains are), its debug information and the bundle's other files
# come out byte for byte the same. The CLAP modules, and on macOS the Audio
# Unit, are compared beside the VST3 ones.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
string(REPLACE "," ";" TARGETS "${TARGETS}")

# The tree as a checkout has it: tracked files and new ones, no build output.
execute_process(COMMAND git -C ${SOURCE} ls-files --cached --others --exclude-standard
  OUTPUT_VARIABLE files RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} is not a git checkout")
endif()
string(REPLACE "\n" ";" files "${files}")

set(checkouts ${WORK}/a/src ${WORK}/second-checkout/emberdrive)
set(builds ${WORK}/a/src/build ${WORK}/elsewhere/b)
foreach(i 0 1)
  list(GET checkouts ${i} checkout)
  list(GET builds ${i} build)
  foreach(file IN LISTS files)
    if(EXISTS ${SOURCE}/${file})
      get_filename_component(folder ${checkout}/${file} DIRECTORY)
      file(COPY ${SOURCE}/${file} DESTINATION ${folder})
    endif()
  endforeach()
  if(i EQUAL 1)
    # Past a second, so that any time stamp taken would differ.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.5)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${checkout} -B ${build} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DEMBERDRIVE_HOST_SIDE=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring ${checkout} failed:\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --parallel 4 --target ${TARGETS}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building ${TARGETS} in ${build} failed:\n${output}")
  endif()
endforeach()

# Everything the builds put in the bundles and the debug folders.
list(GET builds 0 first)
list(GET builds 1 second)
file(GLOB_RECURSE made RELATIVE ${first}
  ${first}/emberdrive.vst3/* ${first}/debug/* ${first}/emberdrive.clap
  ${first}/windows/emberdrive.vst3/* ${first}/windows/debug/* ${first}/windows/emberdrive.clap
  ${first}/macos/emberdrive.vst3/* ${first}/macos/debug/* ${first}/macos/emberdrive.clap/*
  ${first}/macos/emberdrive.component/*
  ${first}/aarch64/emberdrive.vst3/* ${first}/aarch64/debug/*)
set(modules emberdrive.vst3/Contents/x86_64-linux/emberdrive.so emberdrive.clap)
if(emberdrive_windows IN_LIST TARGETS)
  list(APPEND modules windows/emberdrive.vst3/Contents/x86_64-win/emberdrive.vst3 windows/emberdrive.clap)
endif()
if(emberdrive_macos IN_LIST TARGETS)
  list(APPEND modules macos/emberdrive.vst3/Contents/MacOS/emberdrive macos/emberdrive.clap/Contents/MacOS/emberdrive
    macos/emberdrive.component/Contents/MacOS/emberdrive macos/debug/au/emberdrive.dSYM/Contents/Resources/DWARF/emberdrive)
endif()
if(emberdrive_aarch64_in_bundle IN_LIST TARGETS)
  list(APPEND modules emberdrive.vst3/Contents/aarch64-linux/emberdrive.so aarch64/debug/emberdrive.so.debug)
endif()
foreach(module IN LISTS modules)
  if(NOT module IN_LIST made)
    message(FATAL_ERROR "the build made no ${module}")
  endif()
endforeach()
set(differing "")
foreach(file IN LISTS made)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${file} ${second}/${file} RESULT_VARIABLE different)
  if(different)
    list(APPEND differing ${file})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "the two builds differ in: ${differing}")
endif()
list(LENGTH made count)
message(STATUS "${count} files the same in both builds: ${made}")
file(REMOVE_RECURSE ${WORK})
