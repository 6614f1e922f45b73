# The LV2 module exports lv2_descriptor and nothing else, and needs nothing
# but the C runtime and math library.
#   cmake -DNM=nm -DREADELF=readelf -DMODULE=emberdrive.so -P exports.cmake
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(STRIP "${out}" exported)
if(NOT exported STREQUAL "lv2_descriptor")
  message(FATAL_ERROR "${MODULE} exports:\n${out}\nrather than lv2_descriptor alone")
endif()
execute_process(COMMAND ${READELF} -d ${MODULE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
foreach(library IN LISTS needed)
  if(NOT library MATCHES "\\[(libc|libm)\\.so\\.[0-9]+\\]")
    message(FATAL_ERROR "${MODULE} needs ${library}")
  endif()
endforeach()
message(STATUS "${MODULE} exports lv2_descriptor alone and needs: ${needed}")
