# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE, see
# Packaging.cmake): which bundles the generator packs, under which names.
#
# The version is the project's, which the factory reports too (the build
# hands it to vst3/factory.cpp). The moduleinfo.json written from the built
# module is read back as a check that the packed module is of this version.
file(READ ${CPACK_EMBERDRIVE_MODULEINFO} moduleinfo)
string(JSON version GET "${moduleinfo}" Version)
if(NOT version STREQUAL CPACK_EMBERDRIVE_PROJECT_VERSION)
  message(FATAL_ERROR "The module reports version ${version}, the project is ${CPACK_EMBERDRIVE_PROJECT_VERSION}: "
    "the module was built from another configuration; build again")
endif()
set(CPACK_PACKAGE_VERSION ${version})

# CPack stamps archive headers (gzip, ar, zip) with SOURCE_DATE_EPOCH when it
# is set, else with the time of packing: without one given, the time of the
# commit.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_EMBERDRIVE_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    set(epoch 0)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL linux)
  list(JOIN CPACK_EMBERDRIVE_LINUX_ARCHITECTURES "-" architectures)
  set(CPACK_ARCHIVE_LINUX_FILE_NAME emberdrive-${version}-linux-${architectures})
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_COMPONENTS_ALL ${CPACK_EMBERDRIVE_CROSS_COMPONENTS})
  set(CPACK_ARCHIVE_WINDOWS_FILE_NAME emberdrive-${version}-windows-x86_64)
  set(CPACK_ARCHIVE_MACOS_FILE_NAME emberdrive-${version}-macos-x86_64-arm64)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # One package per architecture, all named emberdrive, as Debian names them.
  set(CPACK_COMPONENTS_ALL "")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr/lib)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${version})
  foreach(architecture IN LISTS CPACK_EMBERDRIVE_DEB_ARCHITECTURES)
    string(TOUPPER deb_${architecture} component)
    list(APPEND CPACK_COMPONENTS_ALL deb_${architecture})
    set(CPACK_DEBIAN_${component}_PACKAGE_NAME emberdrive)
    set(CPACK_DEBIAN_${component}_PACKAGE_ARCHITECTURE ${architecture})
    set(CPACK_DEBIAN_${component}_FILE_NAME emberdrive_${version}_${architecture}.deb)
  endforeach()
endif()
