# emberdrive_linux_module(<target> <exported C name>...)
#
# Links <target>, a MODULE library of any format, as every Linux plug-in
# module is linked: exactly the given names exported (a version script),
# nothing but the C and math libraries linked (libgcc's few helpers linked
# in), and, unless the module is sanitized, no name left undefined that those
# libraries do not define.
function(emberdrive_linux_module target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  list(JOIN ARGN "; " symbol_list)
  file(WRITE ${script} "{\n  global: ${symbol_list};\n  local: *;\n};\n")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  target_link_options(${target} PRIVATE
    -nodefaultlibs $<$<C_COMPILER_ID:GNU>:-static-libgcc> -Wl,--version-script=${script} -Wl,--as-needed)
  if(NOT EMBERDRIVE_MODULE_SANITIZED)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,defs)
  endif()
  target_link_libraries(${target} PRIVATE m c gcc)
endfunction()
