# cmake -DSOURCE=<tree> -DWORK=<dir> -DCOMPILER=<c++> -DCCOMPILER=<cc> -DNM=<nm> -P module_build.cmake
#
# Builds the module alone with one compiler and -march=native, every warning
# an error, and checks that it still exports exactly its four entry points.
# The Audio Unit binding, which only the macOS build links into a module,
# is compiled the same way, as the host side's static library.
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja
          -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_C_COMPILER=${CCOMPILER}
          -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-march=native" "-DCMAKE_C_FLAGS=-march=native"
          -DEMBERDRIVE_HOST_SIDE=OFF -DEMBERDRIVE_CROSS=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with ${COMPILER} failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target emberdrive emberdrive_au_binding
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building with ${COMPILER} failed:\n${output}")
endif()
if(output MATCHES "warning:")
  message(FATAL_ERROR "building with ${COMPILER} warned:\n${output}")
endif()
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols
                        ${WORK}/emberdrive.vst3/Contents/x86_64-linux/emberdrive.so
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")
list(SORT symbols)
if(NOT result EQUAL 0 OR NOT symbols STREQUAL "GetPluginFactory;ModuleEntry;ModuleExit;TCharToD")
  message(FATAL_ERROR "the module built with ${COMPILER} exports: ${symbols}")
endif()
file(REMOVE_RECURSE ${WORK})
