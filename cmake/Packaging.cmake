# The packages, made by CPack (`cmake --workflow --preset package`, or
# `cpack --config <build>/CPackConfig.cmake`):
#
#   emberdrive-<version>-linux-<architectures>.tar.gz   emberdrive.vst3 for Linux,
#                                                       every architecture's module in it,
#                                                       clap/<architecture>-linux/emberdrive.clap and
#                                                       lv2/<architecture>-linux/emberdrive.lv2
#   emberdrive-<version>-windows-x86_64.zip             emberdrive.vst3 and emberdrive.clap for Windows
#   emberdrive-<version>-macos-x86_64-arm64.zip         emberdrive.vst3, emberdrive.clap and the Audio
#                                                       Unit emberdrive.component for macOS, each one
#                                                       universal file
#   emberdrive_<version>_amd64.deb                      the Linux bundle in /usr/lib/vst3 and the CLAP
#   emberdrive_<version>_arm64.deb                      in /usr/lib/clap and the LV2 bundle in
#                                                       /usr/lib/lv2, each of its architecture
#
# Each archive is one install component, named after its platform; each .deb
# is one too, deb_<Debian architecture>. The Windows and macOS bundles and
# the .debs' contents go into packages only, never into a plain
# `cmake --install`. What each generator takes, the version and the file
# names are chosen when CPack runs (PackageGenerators.cmake); the staged
# files get fixed times and modes first (PackageStaging.cmake), so that the
# same modules make the same bytes. One thing CPack still takes from the
# packer: the .deb's outer members (debian-binary, control.tar.gz,
# data.tar.xz) get the modes of its temporary files, so the same bytes need
# the usual umask 022.
foreach(platform windows macos)
  if(TARGET emberdrive_${platform})
    install(DIRECTORY ${PROJECT_BINARY_DIR}/${platform}/emberdrive.vst3 DESTINATION .
      USE_SOURCE_PERMISSIONS COMPONENT ${platform} EXCLUDE_FROM_ALL)
    # The CLAP library: a file on Windows, a bundle on macOS.
    if(platform STREQUAL windows)
      install(FILES ${PROJECT_BINARY_DIR}/windows/emberdrive.clap DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
    else()
      install(DIRECTORY ${PROJECT_BINARY_DIR}/macos/emberdrive.clap DESTINATION .
        USE_SOURCE_PERMISSIONS COMPONENT macos EXCLUDE_FROM_ALL)
      install(DIRECTORY ${PROJECT_BINARY_DIR}/macos/emberdrive.component DESTINATION .
        USE_SOURCE_PERMISSIONS COMPONENT macos EXCLUDE_FROM_ALL)
    endif()
    list(APPEND CPACK_EMBERDRIVE_CROSS_COMPONENTS ${platform})
  endif()
endforeach()

# The Linux architectures this build makes modules for: the folder in the
# bundle and the Debian architecture of each.
set(CPACK_EMBERDRIVE_LINUX_ARCHITECTURES ${EMBERDRIVE_LINUX_ARCHITECTURE})
if(TARGET emberdrive_aarch64)
  list(APPEND CPACK_EMBERDRIVE_LINUX_ARCHITECTURES aarch64)
endif()
set(emberdrive_deb_architecture_x86_64 amd64)
set(emberdrive_deb_architecture_aarch64 arm64)
set(CPACK_EMBERDRIVE_DEB_ARCHITECTURES "")
foreach(architecture IN LISTS CPACK_EMBERDRIVE_LINUX_ARCHITECTURES)
  list(APPEND CPACK_EMBERDRIVE_DEB_ARCHITECTURES ${emberdrive_deb_architecture_${architecture}})
endforeach()

# emberdrive_deb_install(<DIRECTORY|FILES> <path> DESTINATION <under /usr/lib> [ARCHITECTURE_FOLDERS])
#
# Puts a file or folder into every .deb. With ARCHITECTURE_FOLDERS the
# folder holds a <architecture>-linux folder per architecture, as a VST3
# bundle does, and each .deb gets only its own. A format whose files differ
# per architecture installs them itself, into COMPONENT deb_<Debian
# architecture>.
function(emberdrive_deb_install kind path)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ARCHITECTURE_FOLDERS" "DESTINATION" "")
  foreach(architecture IN LISTS CPACK_EMBERDRIVE_LINUX_ARCHITECTURES)
    set(others "")
    if(arg_ARCHITECTURE_FOLDERS)
      foreach(other IN LISTS CPACK_EMBERDRIVE_LINUX_ARCHITECTURES)
        if(NOT other STREQUAL architecture)
          list(APPEND others PATTERN ${other}-linux EXCLUDE)
        endif()
      endforeach()
    endif()
    set(permissions "")
    if(kind STREQUAL DIRECTORY)
      set(permissions USE_SOURCE_PERMISSIONS)
    endif()
    install(${kind} ${path} DESTINATION ${arg_DESTINATION} ${permissions}
      COMPONENT deb_${emberdrive_deb_architecture_${architecture}} EXCLUDE_FROM_ALL ${others})
  endforeach()
endfunction()

emberdrive_deb_install(DIRECTORY ${EMBERDRIVE_BUNDLE_DIR} DESTINATION vst3 ARCHITECTURE_FOLDERS)

# The CLAP library is one file per architecture: each .deb gets its own, the
# Linux archive all of them, one folder each.
set(emberdrive_clap_${EMBERDRIVE_LINUX_ARCHITECTURE} ${EMBERDRIVE_CLAP_PATH})
set(emberdrive_clap_aarch64 ${PROJECT_BINARY_DIR}/aarch64/emberdrive.clap)
foreach(architecture IN LISTS CPACK_EMBERDRIVE_LINUX_ARCHITECTURES)
  install(PROGRAMS ${emberdrive_clap_${architecture}} DESTINATION clap
    COMPONENT deb_${emberdrive_deb_architecture_${architecture}} EXCLUDE_FROM_ALL)
  install(PROGRAMS ${emberdrive_clap_${architecture}} DESTINATION clap/${architecture}-linux
    COMPONENT linux EXCLUDE_FROM_ALL)
endforeach()

# The LV2 bundle too, one per architecture, as an LV2 bundle names one
# binary: each .deb gets its own, in /usr/lib/lv2, the Linux archive all of
# them, one folder each.
set(emberdrive_lv2_bundle_aarch64 ${EMBERDRIVE_AARCH64_LV2_BUNDLE_DIR})
set(emberdrive_lv2_bundle_${EMBERDRIVE_LINUX_ARCHITECTURE} ${EMBERDRIVE_LV2_BUNDLE_DIR})
if(TARGET emberdrive_lv2_module)
  foreach(architecture IN LISTS CPACK_EMBERDRIVE_LINUX_ARCHITECTURES)
    install(DIRECTORY ${emberdrive_lv2_bundle_${architecture}} DESTINATION lv2 USE_SOURCE_PERMISSIONS
      COMPONENT deb_${emberdrive_deb_architecture_${architecture}} EXCLUDE_FROM_ALL)
    install(DIRECTORY ${emberdrive_lv2_bundle_${architecture}} DESTINATION lv2/${architecture}-linux
      USE_SOURCE_PERMISSIONS COMPONENT linux EXCLUDE_FROM_ALL)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME emberdrive)
set(CPACK_PACKAGE_VENDOR Tennor)
set(CPACK_PACKAGE_CONTACT "Tennor <support@tennor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emberdrive, a mono saturation VST3 effect with Gain and Bias")
set(CPACK_PACKAGE_HOMEPAGE_URL https://tennor.example/emberdrive)
set(CPACK_GENERATOR TGZ DEB)
if(CPACK_EMBERDRIVE_CROSS_COMPONENTS)
  list(APPEND CPACK_GENERATOR ZIP)
endif()
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The module needs the C library and libm, nothing else.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageGenerators.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStaging.cmake)
set(CPACK_EMBERDRIVE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_EMBERDRIVE_MODULEINFO ${EMBERDRIVE_BUNDLE_DIR}/Contents/Resources/moduleinfo.json)
set(CPACK_EMBERDRIVE_PROJECT_VERSION ${PROJECT_VERSION})
include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
include(CPack)
