# The modules of the other platforms, each built beside the native one when
# its toolchain is installed.
include(${CMAKE_CURRENT_LIST_DIR}/CrossWindows.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CrossMacos.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CrossAarch64.cmake)
