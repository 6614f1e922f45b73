# The modules of the other platforms, each built beside the native one when
# its toolchain is installed.
# emberdrive_add_cross_suite(NAME DIR): one test that runs a cross build's
# suites (in DIR, under its emulator) side by side, as many as there are
# cores but no more than four; the outer run counts it as that many
# processors.
function(emberdrive_add_cross_suite name dir)
  include(ProcessorCount)
  ProcessorCount(jobs)
  if(jobs LESS 1)
    set(jobs 1)
  elseif(jobs GREATER 4)
    set(jobs 4)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${dir} --output-on-failure --no-tests=error --parallel ${jobs})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 PROCESSORS ${jobs})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CrossWindows.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CrossMacos.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CrossAarch64.cmake)
