# emberdrive_add_au_module(<target> <parent dir>)
#
# Links the Audio Unit binding into <parent dir>/emberdrive.component, a
# macOS bundle (emberdrive.component/Contents/MacOS/emberdrive) whose
# Info.plist registers one effect component (aufx Embr Tnnr). It exports
# exactly the factory function the plist names and links, beside the C
# library, only CoreFoundation and AudioToolbox, through stubs that list
# what it imports from them (cmake/macos/*.tbd). Its debug information goes
# to <parent dir>/debug/au. macOS only.
include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)

# The name hosts show, "Maker: Product", from the product's own words.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../core/product.h emberdrive_product_line
  REGEX "^#define EMBERDRIVE_PRODUCT_NAME \"")
string(REGEX REPLACE "^#define EMBERDRIVE_PRODUCT_NAME \"([^\"]*)\".*" "\\1" EMBERDRIVE_AU_PRODUCT_NAME
  "${emberdrive_product_line}")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../core/product.h emberdrive_vendor_line REGEX "^#define EMBERDRIVE_VENDOR \"")
string(REGEX REPLACE "^#define EMBERDRIVE_VENDOR \"([^\"]*)\".*" "\\1" EMBERDRIVE_AU_VENDOR "${emberdrive_vendor_line}")

function(emberdrive_add_au_module target parent)
  if(NOT APPLE)
    message(FATAL_ERROR "emberdrive_add_au_module: an Audio Unit is a macOS bundle")
  endif()
  add_library(${target} MODULE
    $<TARGET_OBJECTS:emberdrive_au>
    $<TARGET_OBJECTS:emberdrive_core>
    $<TARGET_OBJECTS:emberdrive_params>)
  set(stubs ${PROJECT_SOURCE_DIR}/cmake/macos)
  target_link_libraries(${target} PRIVATE emberdrive_dsp ${stubs}/CoreFoundation.tbd ${stubs}/AudioToolbox.tbd)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${stubs}/CoreFoundation.tbd ${stubs}/AudioToolbox.tbd)
  # The C driver links no C++ runtime.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C OUTPUT_NAME emberdrive PREFIX "")

  # 0xMMMMmmbb: major, minor and patch of the project's version.
  math(EXPR version "(${PROJECT_VERSION_MAJOR} << 16) | (${PROJECT_VERSION_MINOR} << 8) | ${PROJECT_VERSION_PATCH}")
  set(EMBERDRIVE_BUNDLE_COMPONENT_VERSION ${version})
  set(EMBERDRIVE_BUNDLE_COMPONENT_NAME "${EMBERDRIVE_AU_VENDOR}: ${EMBERDRIVE_AU_PRODUCT_NAME}")
  include(${PROJECT_SOURCE_DIR}/cmake/BundleMacos.cmake)
  emberdrive_macos_bundle(${target} ${parent}/emberdrive.component "" ${stubs}/au_exports.txt
    ${stubs}/Info.component.plist.in)
  file(MAKE_DIRECTORY ${parent}/debug/au)
  emberdrive_reproducible_module(${target} ${parent}/debug/au)
endfunction()
