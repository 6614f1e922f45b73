# The packages, made by CPack (`cmake --workflow --preset package`, or
# `cpack --config <build>/CPackConfig.cmake`):
#
#   emberdrive-<version>-linux-x86_64.tar.gz    emberdrive.vst3 for Linux
#   emberdrive-<version>-windows-x86_64.zip     emberdrive.vst3 for Windows
#   emberdrive-<version>-macos-x86_64.zip       emberdrive.vst3 for macOS
#   emberdrive_<version>_amd64.deb              the Linux bundle in /usr/lib/vst3
#
# Each bundle is one install component. The Windows and macOS ones go into
# packages only, never into a plain `cmake --install`. What each generator
# takes, the version and the file names are chosen when CPack runs
# (PackageGenerators.cmake); the staged files get fixed times and modes
# first (PackageStaging.cmake), so that the same modules make the same bytes.
# One thing CPack still takes from the packer: the .deb's outer members
# (debian-binary, control.tar.gz, data.tar.xz) get the modes of its temporary
# files, so the same bytes need the usual umask 022.
foreach(platform windows macos)
  if(TARGET emberdrive_${platform})
    install(DIRECTORY ${PROJECT_BINARY_DIR}/${platform}/emberdrive.vst3 DESTINATION .
      USE_SOURCE_PERMISSIONS COMPONENT ${platform} EXCLUDE_FROM_ALL)
    list(APPEND CPACK_EMBERDRIVE_CROSS_COMPONENTS ${platform})
  endif()
endforeach()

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
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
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
