# scripts/fail-on-cmake-warnings.sh passes a configure that does not warn and
# fails the ones that do: a warning of the project's own and a variable given
# on the command line that the project never reads, the warning a clean
# clone's first build once printed.
#
# -DSOURCE (the checkout) and -DWORK (a scratch folder).
set(checker ${SOURCE}/scripts/fail-on-cmake-warnings.sh)
set(projects ${SOURCE}/tests/build/warning_projects)
file(REMOVE_RECURSE ${WORK})

function(configure name expected_to_pass)
  execute_process(
    COMMAND ${checker} ${CMAKE_COMMAND} -S ${projects}/${name} -B ${WORK}/${name} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(expected_to_pass AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name} ${ARGN}: a configure without a warning failed the check:\n${output}${errors}")
  elseif(NOT expected_to_pass AND result EQUAL 0)
    message(FATAL_ERROR "${name} ${ARGN}: a configure that warned passed the check:\n${output}${errors}")
  elseif(NOT expected_to_pass AND NOT errors MATCHES "CMake warned during")
    message(FATAL_ERROR "${name} ${ARGN}: the check failed without naming the warning:\n${errors}")
  endif()
endfunction()

configure(quiet TRUE)
configure(quiet TRUE -DQUIET_OPTION=ON)
configure(quiet FALSE -DNEVER_READ=ON)
configure(warning FALSE)
