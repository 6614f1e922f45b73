# cmake -DVALIDATOR=<clap-validator> -DPLUGIN=<emberdrive.clap> -P validate.cmake
#
# The CLAP community's validator over the built library: every test it runs
# must pass, param-conversions among them, which turns a value into text,
# back into a value and into text again and wants the two texts equal.
# Skipped where the validator is absent.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${VALIDATOR}")
  message("skipped: clap-validator is not installed (looked for ${VALIDATOR})")
  return()
endif()

# Runs the validator with `arguments`; answers the number of tests it ran,
# and in <prefix>_failed the "name: details" of each that failed.
function(validate prefix)
  execute_process(COMMAND ${VALIDATOR} validate --json ${ARGN} ${PLUGIN}
    RESULT_VARIABLE result OUTPUT_VARIABLE json ERROR_VARIABLE errors)
  string(JSON count ERROR_VARIABLE bad LENGTH "${json}" results)
  if(bad)
    message(FATAL_ERROR "clap-validator gave no results (exit ${result}):\n${json}\n${errors}")
  endif()
  set(failures "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON code GET "${json}" results ${i} status code)
      if(code STREQUAL "failed" OR code STREQUAL "crashed")
        string(JSON test GET "${json}" results ${i} test)
        string(JSON kind MEMBER "${test}" 0)
        string(JSON name GET "${test}" ${kind} test)
        string(JSON details GET "${json}" results ${i} status details)
        list(APPEND failures "${name} (${code}): ${details}")
      endif()
    endforeach()
  endif()
  set(${prefix}_count ${count} PARENT_SCOPE)
  set(${prefix}_failed "${failures}" PARENT_SCOPE)
endfunction()

validate(all)
if(all_failed OR all_count LESS 30)
  list(JOIN all_failed "\n" text)
  message(FATAL_ERROR "clap-validator finds faults in ${PLUGIN} (${all_count} tests run):\n${text}")
endif()
message("clap-validator: ${all_count} tests run, none failed")
