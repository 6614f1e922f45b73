# Runs one fuzz target a fixed number of times with a fixed seed: first every
# input of its corpus (regression cases included), then new ones. New inputs
# and any finding go to WORK, never into the corpus in the source tree.
# cmake -DFUZZER=<program> -DCORPUS=<dir> -DWORK=<dir> -DRUNS=<n> -P run_fuzzer.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -print_final_stats=1 -artifact_prefix=${WORK}/
          ${WORK}/corpus ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the finding is in ${WORK}")
endif()
