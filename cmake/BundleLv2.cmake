# emberdrive_add_lv2_module(<target> <parent dir> <turtle writer>)
#
# Links the LV2 binding over the core into <parent dir>/emberdrive.lv2: the
# module emberdrive.so, exporting lv2_descriptor alone and depending on
# nothing but the C runtime and math library, and the two Turtle files,
# which the executable target <turtle writer> writes into the folder it is
# given (with "", the caller puts them there). Linux only. Its debug
# information goes to <parent dir>/debug/lv2.
include(${CMAKE_CURRENT_LIST_DIR}/Reproducible.cmake)

function(emberdrive_add_lv2_module target parent turtle_writer)
  set(bundle ${parent}/emberdrive.lv2)
  add_library(${target} MODULE
    $<TARGET_OBJECTS:emberdrive_lv2>
    $<TARGET_OBJECTS:emberdrive_core>
    $<TARGET_OBJECTS:emberdrive_params>)
  target_link_libraries(${target} PRIVATE emberdrive_dsp)
  set_target_properties(${target} PROPERTIES
    LINKER_LANGUAGE C OUTPUT_NAME emberdrive PREFIX "" SUFFIX .so
    LIBRARY_OUTPUT_DIRECTORY ${bundle})
  include(${PROJECT_SOURCE_DIR}/cmake/LinuxModule.cmake)
  emberdrive_linux_module(${target} lv2_descriptor)
  file(MAKE_DIRECTORY ${parent}/debug/lv2)
  emberdrive_reproducible_module(${target} ${parent}/debug/lv2)

  if(turtle_writer STREQUAL "")
    return()
  endif()
  add_custom_command(OUTPUT ${bundle}/manifest.ttl ${bundle}/emberdrive.ttl
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}
    COMMAND ${turtle_writer} ${bundle}
    DEPENDS ${turtle_writer}
    COMMENT "Describing the LV2 plug-in in manifest.ttl and emberdrive.ttl"
    VERBATIM)
  add_custom_target(${target}_turtle ALL DEPENDS ${bundle}/manifest.ttl ${bundle}/emberdrive.ttl)
  add_dependencies(${target} ${target}_turtle)
endfunction()
