# cmake -DVALIDATOR=<clap-validator> -DPLUGIN=<emberdrive.clap> -DPLUGIN_IDS=<id,id> -P validate.cmake
#
# The CLAP community's validator over the built library, for each plug-in
# in it (every id of PLUGIN_IDS must have been tested): every test it runs
# must pass, param-conversions among them, which turns a value into text,
# back into a value and into text again and wants the two texts equal.
# Skipped where the validator is absent.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${VALIDATOR}")
  message("skipped: clap-validator is not installed (looked for ${VALIDATOR})")
  return()
endif()

# Runs the validator with `arguments`; answers the number of tests it ran,
# in <prefix>_failed the "name: details" of each that failed, and in
# <prefix>_ids the plug-in ids its tests named.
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
      string(JSON test GET "${json}" results ${i} test)
      string(JSON kind MEMBER "${test}" 0)
      string(JSON id ERROR_VARIABLE no_id GET "${test}" ${kind} plugin_id)
      if(NOT no_id)
        list(APPEND ids ${id})
      endif()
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
  set(${prefix}_ids "${ids}" PARENT_SCOPE)
endfunction()

validate(all)
if(all_failed OR all_count LESS 30)
  list(JOIN all_failed "\n" text)
  message(FATAL_ERROR "clap-validator finds faults in ${PLUGIN} (${all_count} tests run):\n${text}")
endif()
string(REPLACE "," ";" expected_ids "${PLUGIN_IDS}")
foreach(id IN LISTS expected_ids)
  if(NOT id IN_LIST all_ids)
    message(FATAL_ERROR "clap-validator tested no plug-in ${id} in ${PLUGIN}")
  endif()
endforeach()
message("clap-validator: ${all_count} tests run over ${PLUGIN_IDS}, none failed")
