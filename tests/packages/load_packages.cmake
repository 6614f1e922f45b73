# cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DWORK=<dir> -DVERSION=<x.y.z.w>
#       -DPLATFORMS=linux[,windows][,macos] [-DWINDOWS_INSTALLER=ON] -DLINUX_ARCHITECTURES=x86_64[,aarch64]
#       -DSOURCE_DIR=<tree> -DDPKG_DEB=<dpkg-deb>
#       -DEMBERHOST=<emberhost> -DSUITE=<processor suite> [-DWINDOWS_SUITE=<suite.exe> -DWINE_RUN=<wine-run.sh>]
#       [-DAARCH64_SUITE=<aarch64 processor suite> -DQEMU=<qemu-aarch64> -DAARCH64_SYSROOT=<dir>]
#       [-DLV2_SUITE=<LV2 binding suite> [-DAARCH64_LV2_SUITE=<its aarch64 build>]]
#       -P load_packages.cmake
#
# Packs the build twice, a moment apart, and checks the packages: exactly the
# expected files, the same bytes both times, each archive holding the two
# VST3 bundles, emberdrive.vst3 and emberdrive-stereo.vst3, each with its
# moduleinfo.json and a module without debug
# information or build paths, and the CLAP library the build made (Linux:
# one per architecture; the macOS archive also the Audio Unit the build
# made, emberdrive.component), each bundle loaded from where it was unpacked
# and run through the processor suite (each Linux architecture's module by
# its own build of the suite, aarch64's under qemu), and each .deb's paths,
# fields and modules. With LV2_SUITE the Linux archive also holds an LV2
# bundle per architecture, lv2/<architecture>-linux/emberdrive.lv2, and each
# .deb its own in /usr/lib/lv2; each is run through the LV2 binding's suite.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" PLATFORMS "${PLATFORMS}")
string(REPLACE "," ";" LINUX_ARCHITECTURES "${LINUX_ARCHITECTURES}")
file(REMOVE_RECURSE ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_checked.cmake)

foreach(pass first second)
  if(pass STREQUAL second)
    # Past a second, so that any time stamp taken would differ.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.5)
  endif()
  run(COMMAND ${CPACK} --config ${CONFIG} -B ${WORK}/${pass})
endforeach()

# The VST3 bundles, mono and stereo, each named as its module; the modules
# of a bundle, relative to it, in each archive.
set(vst3_bundles emberdrive emberdrive-stereo)
foreach(name IN LISTS vst3_bundles)
  set(modules_linux_${name} "")
  foreach(architecture IN LISTS LINUX_ARCHITECTURES)
    list(APPEND modules_linux_${name} Contents/${architecture}-linux/${name}.so)
  endforeach()
  set(modules_windows_${name} Contents/x86_64-win/${name}.vst3)
  set(modules_macos_${name} Contents/MacOS/${name})
endforeach()
# emberhost's describe of a packaged CLAP library must show both of its
# plug-ins, each created, with the stereo one's stereo ports.
function(check_clap_describe library)
  run(COMMAND ${EMBERHOST} describe ${library} OUTPUT described)
  foreach(expected "plugins                  2" "\"com.tennor.emberdrive\"" "\"com.tennor.emberdrive.stereo\""
                   "type                     \"stereo\"")
    string(FIND "${described}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${library}: describe shows no ${expected}:\n${described}")
    endif()
  endforeach()
  if(described MATCHES "refused")
    message(FATAL_ERROR "${library}: a plug-in refuses to be created:\n${described}")
  endif()
endfunction()

# The CLAP libraries each archive holds, and where the build made them.
get_filename_component(build ${CONFIG} DIRECTORY)
set(claps_linux "")
foreach(architecture IN LISTS LINUX_ARCHITECTURES)
  list(APPEND claps_linux clap/${architecture}-linux/emberdrive.clap)
endforeach()
set(built_clap_${EMBERHOST_ARCHITECTURE} ${build}/emberdrive.clap)
set(built_clap_aarch64 ${build}/aarch64/emberdrive.clap)
set(claps_windows emberdrive.clap)
set(claps_macos emberdrive.clap/Contents/MacOS/emberdrive)
# The Audio Unit, macOS only, and where the build made it.
set(components_macos emberdrive.component/Contents/MacOS/emberdrive emberdrive.component/Contents/Info.plist)
set(built_component ${build}/macos/emberdrive.component)
list(JOIN LINUX_ARCHITECTURES "-" linux_architectures)
set(archive_linux emberdrive-${VERSION}-linux-${linux_architectures}.tar.gz)
set(archive_windows emberdrive-${VERSION}-windows-x86_64.zip)
set(archive_macos emberdrive-${VERSION}-macos-x86_64-arm64.zip)
# The Debian name of each Linux architecture.
set(deb_x86_64 amd64)
set(deb_aarch64 arm64)
# The processor suite that loads each Linux architecture's module.
set(suite_x86_64 ${SUITE})
set(suite_aarch64 "")
if(AARCH64_SUITE)
  set(suite_aarch64 ${QEMU} -L ${AARCH64_SYSROOT} ${AARCH64_SUITE})
endif()
set(lv2_suite_x86_64 ${LV2_SUITE})
set(lv2_suite_aarch64 "")
if(AARCH64_LV2_SUITE)
  set(lv2_suite_aarch64 ${QEMU} -L ${AARCH64_SYSROOT} ${AARCH64_LV2_SUITE})
endif()
set(lv2_files emberdrive.so manifest.ttl emberdrive.ttl)

set(expected "")
foreach(architecture IN LISTS LINUX_ARCHITECTURES)
  list(APPEND expected emberdrive_${VERSION}_${deb_${architecture}}.deb)
endforeach()
if(WINDOWS_INSTALLER)
  list(APPEND expected emberdrive-${VERSION}-windows-x86_64-setup.exe)
endif()
foreach(platform IN LISTS PLATFORMS)
  list(APPEND expected ${archive_${platform}})
endforeach()
list(SORT expected)
file(GLOB made RELATIVE ${WORK}/first LIST_DIRECTORIES false ${WORK}/first/*)
list(SORT made)
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "cpack made ${made}; expected ${expected}")
endif()
foreach(package IN LISTS made)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${package} ${WORK}/second/${package}
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${package} differs between two packings of the same build")
  endif()
endforeach()

# Whether `file` holds the bytes of `text` anywhere.
function(holds file text result)
  file(READ ${file} bytes HEX)
  string(HEX "${text}" wanted)
  set(${result} FALSE PARENT_SCOPE)
  # Two hex digits a byte: only a match at an even place is the text.
  while(TRUE)
    string(FIND "${bytes}" "${wanted}" at)
    if(at EQUAL -1)
      return()
    endif()
    math(EXPR odd "${at} % 2")
    if(NOT odd)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    math(EXPR next "${at} + 1")
    string(SUBSTRING "${bytes}" ${next} -1 bytes)
  endwhile()
endfunction()

# A module with no debug sections (ELF and PE .debug_*, Mach-O __DWARF and
# __debug_*) and no path into the source or build tree.
function(check_shipped_module file)
  foreach(text "${SOURCE_DIR}" ".debug_" "__DWARF" "__debug_")
    holds(${file} "${text}" found)
    if(found)
      message(FATAL_ERROR "${file} holds '${text}'")
    endif()
  endforeach()
endfunction()

foreach(platform IN LISTS PLATFORMS)
  set(archive ${WORK}/first/${archive_${platform}})
  run(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT listing)
  string(REPLACE "\n" ";" entries "${listing}")
  list(FILTER entries EXCLUDE REGEX "^$")
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^(emberdrive\.vst3/|emberdrive-stereo\.vst3/|emberdrive\.clap|clap/|lv2/|emberdrive\.component/)"
       OR entry MATCHES "debug|dSYM"
       OR (entry MATCHES "^emberdrive\.component/" AND NOT platform STREQUAL macos))
      message(FATAL_ERROR "${archive_${platform}} holds ${entry}")
    endif()
  endforeach()
  set(needed_entries ${claps_${platform}} ${components_${platform}})
  foreach(name IN LISTS vst3_bundles)
    list(APPEND needed_entries ${name}.vst3/Contents/Resources/moduleinfo.json)
    foreach(module IN LISTS modules_${platform}_${name})
      list(APPEND needed_entries ${name}.vst3/${module})
    endforeach()
  endforeach()
  if(platform STREQUAL linux AND LV2_SUITE)
    foreach(architecture IN LISTS LINUX_ARCHITECTURES)
      foreach(file IN LISTS lv2_files)
        list(APPEND needed_entries lv2/${architecture}-linux/emberdrive.lv2/${file})
      endforeach()
    endforeach()
  endif()
  foreach(needed IN LISTS needed_entries)
    if(NOT needed IN_LIST entries)
      message(FATAL_ERROR "${archive_${platform}} lacks ${needed}: ${entries}")
    endif()
  endforeach()

  set(bundle ${WORK}/${platform}/emberdrive.vst3)
  set(stereo_bundle ${WORK}/${platform}/emberdrive-stereo.vst3)
  # The suites run the mono and the stereo module from the bundles unpacked.
  set(bundles EMBERDRIVE_BUNDLE=${bundle} EMBERDRIVE_STEREO_BUNDLE=${stereo_bundle})
  file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${WORK}/${platform})
  foreach(name IN LISTS vst3_bundles)
    foreach(module IN LISTS modules_${platform}_${name})
      check_shipped_module(${WORK}/${platform}/${name}.vst3/${module})
    endforeach()
    file(READ ${WORK}/${platform}/${name}.vst3/Contents/Resources/moduleinfo.json moduleinfo)
    string(JSON version GET "${moduleinfo}" Version)
    string(JSON moduleinfo_name GET "${moduleinfo}" Name)
    if(NOT version STREQUAL VERSION OR NOT moduleinfo_name STREQUAL name)
      message(FATAL_ERROR "${archive_${platform}}: ${name}.vst3's moduleinfo.json names ${moduleinfo_name} ${version}")
    endif()
    if(platform STREQUAL linux)
      # The file hosts read says what the packaged module answers.
      run(COMMAND ${EMBERHOST} moduleinfo ${WORK}/${platform}/${name}.vst3 OUTPUT answered)
      if(NOT answered STREQUAL moduleinfo)
        message(FATAL_ERROR "the packaged ${name}.vst3/moduleinfo.json is not what its module describes")
      endif()
    endif()
  endforeach()
  foreach(clap IN LISTS claps_${platform})
    check_shipped_module(${WORK}/${platform}/${clap})
  endforeach()

  if(platform STREQUAL linux)
    foreach(architecture IN LISTS LINUX_ARCHITECTURES)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/linux/clap/${architecture}-linux/emberdrive.clap
        ${built_clap_${architecture}} RESULT_VARIABLE different)
      if(different)
        message(FATAL_ERROR "${archive_linux} holds another ${architecture} CLAP library than the build made")
      endif()
    endforeach()
    check_clap_describe(${WORK}/linux/clap/${EMBERHOST_ARCHITECTURE}-linux/emberdrive.clap)
    foreach(architecture IN LISTS LINUX_ARCHITECTURES)
      if(suite_${architecture})
        run(COMMAND ${CMAKE_COMMAND} -E env ${bundles} ${suite_${architecture}})
        message(STATUS "${archive_linux}: the ${architecture} processor suite passes on its module")
      else()
        message(STATUS "${archive_linux}: the ${architecture} module is not loaded: its suite is not built "
          "(qemu-user or googletest missing)")
      endif()
      if(lv2_suite_${architecture})
        set(lv2_bundle ${WORK}/${platform}/lv2/${architecture}-linux/emberdrive.lv2)
        check_shipped_module(${lv2_bundle}/emberdrive.so)
        run(COMMAND ${CMAKE_COMMAND} -E env EMBERDRIVE_LV2_BUNDLE=${lv2_bundle} ${lv2_suite_${architecture}})
        message(STATUS "${archive_linux}: the ${architecture} LV2 suite passes on its LV2 bundle")
      endif()
    endforeach()
  elseif(platform STREQUAL macos)
    check_clap_describe(${WORK}/macos/emberdrive.clap)
    check_shipped_module(${WORK}/macos/emberdrive.component/Contents/MacOS/emberdrive)
    foreach(file Contents/MacOS/emberdrive Contents/Info.plist)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/macos/emberdrive.component/${file}
        ${built_component}/${file} RESULT_VARIABLE different)
      if(different)
        message(FATAL_ERROR "${archive_macos} holds another emberdrive.component/${file} than the build made")
      endif()
    endforeach()
    # Each suite's Mach-O loader runs the universal file's slice for its processor.
    run(COMMAND ${CMAKE_COMMAND} -E env ${bundles} EMBERDRIVE_COEFFICIENTS=macos ${SUITE})
    if(suite_aarch64)
      run(COMMAND ${CMAKE_COMMAND} -E env ${bundles} EMBERDRIVE_COEFFICIENTS=macos ${suite_aarch64})
      message(STATUS "${archive_macos}: the aarch64 processor suite passes on its arm64 slice")
    endif()
  elseif(WINDOWS_SUITE)
    run(COMMAND ${CMAKE_COMMAND} -E env ${bundles} ${WINE_RUN} ${WINDOWS_SUITE})
  endif()
  if(platform STREQUAL linux OR platform STREQUAL macos OR WINDOWS_SUITE)
    message(STATUS "${archive_${platform}}: the processor suite passes on the bundle unpacked from it")
  else()
    message(STATUS "the Windows bundle is not loaded: the Windows suites are not built (wine or googletest missing)")
  endif()
endforeach()

# Each .deb installs the Linux bundles with its own architecture's modules in
# /usr/lib/vst3 and its CLAP library in /usr/lib/clap, and nothing else; the
# modules are the archive's, and load.
set(root /usr/lib/vst3/emberdrive.vst3)
set(stereo_root /usr/lib/vst3/emberdrive-stereo.vst3)
foreach(architecture IN LISTS LINUX_ARCHITECTURES)
  set(deb emberdrive_${VERSION}_${deb_${architecture}}.deb)
  set(module Contents/${architecture}-linux/emberdrive.so)
  set(stereo_module Contents/${architecture}-linux/emberdrive-stereo.so)
  run(COMMAND ${DPKG_DEB} -c ${WORK}/first/${deb} OUTPUT listing)
  string(REGEX REPLACE "[^\n]* \\./" "/" listing "${listing}")
  string(REPLACE "\n" ";" paths "${listing}")
  list(FILTER paths EXCLUDE REGEX "^$")
  message(STATUS "${deb}:\n  ${listing}")
  set(expected_paths /usr/ /usr/lib/ /usr/lib/vst3/ ${root}/ ${root}/Contents/ ${root}/Contents/Resources/
    ${root}/Contents/Resources/moduleinfo.json ${root}/Contents/${architecture}-linux/ ${root}/${module}
    ${stereo_root}/ ${stereo_root}/Contents/ ${stereo_root}/Contents/Resources/
    ${stereo_root}/Contents/Resources/moduleinfo.json ${stereo_root}/Contents/${architecture}-linux/
    ${stereo_root}/${stereo_module}
    /usr/lib/clap/ /usr/lib/clap/emberdrive.clap)
  set(lv2_root /usr/lib/lv2/emberdrive.lv2)
  if(LV2_SUITE)
    list(APPEND expected_paths /usr/lib/lv2/ ${lv2_root}/)
    foreach(file IN LISTS lv2_files)
      list(APPEND expected_paths ${lv2_root}/${file})
    endforeach()
  endif()
  list(SORT paths)
  list(SORT expected_paths)
  if(NOT paths STREQUAL expected_paths)
    message(FATAL_ERROR "${deb} holds ${paths}; expected ${expected_paths}")
  endif()
  run(COMMAND ${DPKG_DEB} -f ${WORK}/first/${deb} Package Version Architecture OUTPUT fields)
  if(NOT fields STREQUAL "Package: emberdrive\nVersion: ${VERSION}\nArchitecture: ${deb_${architecture}}\n")
    message(FATAL_ERROR "${deb} has the fields:\n${fields}")
  endif()
  set(unpacked ${WORK}/deb-${architecture})
  run(COMMAND ${DPKG_DEB} -x ${WORK}/first/${deb} ${unpacked})
  foreach(name IN LISTS vst3_bundles)
    set(file ${name}.vst3/Contents/${architecture}-linux/${name}.so)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/usr/lib/vst3/${file}
      ${WORK}/linux/${file} RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${deb} and the archive hold different ${architecture} modules (${name}.vst3)")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/usr/lib/clap/emberdrive.clap
    ${WORK}/linux/clap/${architecture}-linux/emberdrive.clap RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${deb} and the archive hold different ${architecture} CLAP libraries")
  endif()
  if(LV2_SUITE)
    foreach(file IN LISTS lv2_files)
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/${lv2_root}/${file}
        ${WORK}/linux/lv2/${architecture}-linux/emberdrive.lv2/${file} RESULT_VARIABLE different)
      if(different)
        message(FATAL_ERROR "${deb} and the archive hold different ${architecture} LV2 bundles (${file})")
      endif()
    endforeach()
  endif()
  if(architecture STREQUAL EMBERHOST_ARCHITECTURE)
    run(COMMAND ${EMBERHOST} describe ${unpacked}/${root})
    run(COMMAND ${EMBERHOST} describe ${unpacked}/${stereo_root})
  elseif(suite_${architecture})
    # The archive's run went through the whole suite; the unpacked .deb's
    # bundles have to load and give the golden vectors, each channel of the
    # stereo one the mono engine's.
    run(COMMAND ${CMAKE_COMMAND} -E env EMBERDRIVE_BUNDLE=${unpacked}/${root}
                EMBERDRIVE_STEREO_BUNDLE=${unpacked}/${stereo_root} ${suite_${architecture}}
                --gtest_filter=*Golden*:*EachChannel*)
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
