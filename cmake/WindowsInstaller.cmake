# The Windows installer, emberdrive-<version>-windows-x86_64-setup.exe, made
# with NSIS (Debian package nsis) from the staged Windows bundles after the
# ZIP generator has run (windows-installer/make_installer.cmake). Without
# makensis the packages are made without it.
find_program(EMBERDRIVE_MAKENSIS makensis)
if(NOT TARGET emberdrive_windows)
  return()
endif()
if(EMBERDRIVE_MAKENSIS)
  set(CPACK_EMBERDRIVE_MAKENSIS ${EMBERDRIVE_MAKENSIS})
  list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-installer/make_installer.cmake)
else()
  message(STATUS "Windows installer: not made (makensis not found; Debian package nsis)")
endif()
