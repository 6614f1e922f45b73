# cmake -DBUILD=<build folder> -DWORK=<dir> -DMODULES=<module>[,<module>...] -P install_bundles.cmake
#
# A plain `cmake --install` into a prefix puts both VST3 bundles there, the
# mono and the stereo one, each with every module of the build (MODULES,
# relative to the build folder and to the prefix) bit for bit, and its
# moduleinfo.json.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" MODULES "${MODULES}")
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/plugins
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()
foreach(file IN LISTS MODULES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILD}/${file} ${WORK}/plugins/${file}
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "the install holds no ${file} as the build made it")
  endif()
endforeach()
foreach(name emberdrive emberdrive-stereo)
  if(NOT EXISTS ${WORK}/plugins/${name}.vst3/Contents/Resources/moduleinfo.json)
    message(FATAL_ERROR "the installed ${name}.vst3 has no moduleinfo.json")
  endif()
endforeach()
message(STATUS "installed: ${MODULES}")
file(REMOVE_RECURSE ${WORK})
