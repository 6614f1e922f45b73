# Fails unless the given objects, taken together, need nothing from outside:
# no C or C++ runtime call (a compiler-emitted memcpy or memset included) and
# no static constructor.
#   cmake -DNM=nm -DOBJDUMP=objdump -DOBJECTS=a.o;b.o -P check_freestanding.cmake
if(NOT OBJECTS)
  message(FATAL_ERROR "no objects given")
endif()

set(defined "")
set(undefined "")
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${object}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]+" symbols "${out}")
  list(APPEND defined ${symbols})
  foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "^_GLOBAL__sub_I")
      message(SEND_ERROR "${object}: static constructor ${symbol}")
    endif()
  endforeach()

  execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${object}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(REGEX MATCHALL "[^\n]+" symbols "${out}")
  list(APPEND undefined ${symbols})

  if(OBJDUMP)
    execute_process(COMMAND ${OBJDUMP} -h ${object} OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.(init_array|ctors)")
      message(SEND_ERROR "${object}: has a static initializer section")
    endif()
  endif()
endforeach()

list(REMOVE_DUPLICATES undefined)
list(REMOVE_ITEM undefined ${defined})
if(undefined)
  list(JOIN undefined "\n  " text)
  message(FATAL_ERROR "objects reach outside themselves for:\n  ${text}")
endif()
list(LENGTH OBJECTS count)
message(STATUS "${count} objects, nothing undefined outside them")
