# The LLVM tools of the macOS build, found beside the clang that is
# installed: clang names its own tools' paths (-print-prog-name), so no
# LLVM version is written down here. Sets EMBERDRIVE_MACOS_CLANG,
# EMBERDRIVE_MACOS_CLANGXX, EMBERDRIVE_MACOS_LD64, EMBERDRIVE_DSYMUTIL,
# EMBERDRIVE_LLVM_LIPO and EMBERDRIVE_LLVM_OBJDUMP to the paths found, or
# leaves them false.
include_guard(GLOBAL)

find_program(EMBERDRIVE_MACOS_CLANG NAMES clang)
find_program(EMBERDRIVE_MACOS_CLANGXX NAMES clang++)

function(emberdrive_find_llvm_tool variable tool)
  if(${variable} OR NOT EMBERDRIVE_MACOS_CLANG)
    return()
  endif()
  execute_process(COMMAND ${EMBERDRIVE_MACOS_CLANG} -print-prog-name=${tool}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # clang answers the bare name when it has no such tool of its own.
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    set(${variable} ${path} CACHE FILEPATH "LLVM's ${tool}" FORCE)
  else()
    find_program(${variable} NAMES ${tool})
  endif()
endfunction()

emberdrive_find_llvm_tool(EMBERDRIVE_MACOS_LD64 ld64.lld)
emberdrive_find_llvm_tool(EMBERDRIVE_DSYMUTIL dsymutil)
emberdrive_find_llvm_tool(EMBERDRIVE_LLVM_OBJDUMP llvm-objdump)
emberdrive_find_llvm_tool(EMBERDRIVE_LLVM_LIPO llvm-lipo)
