# cmake -DLIPO=<llvm-lipo> -DSLICES=<x86-64 folder>;<arm64 folder> -DOUTPUT=<folder>
#       -DFILES=<path>[;<path>...] -P join_slices.cmake
#
# Makes the universal form of what the two macOS builds made: every path of
# FILES (relative to each build's folder; a bundle, a dSYM or a single file)
# is copied from the first build, and every Mach-O file in it becomes the
# universal file of the two builds' slices. Whatever else the two builds put
# there must be the same bytes, so that nothing of the arm64 build is lost.
cmake_minimum_required(VERSION 3.25)
list(GET SLICES 0 first)
list(GET SLICES 1 second)

# A thin Mach-O file starts with the 64-bit magic, stored little-endian.
function(is_macho path result)
  file(READ ${path} magic LIMIT 4 HEX)
  if(magic STREQUAL "cffaedfe")
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

foreach(path IN LISTS FILES)
  if(NOT EXISTS ${first}/${path} OR NOT EXISTS ${second}/${path})
    message(FATAL_ERROR "join_slices: ${path} is missing from ${first} or ${second}")
  endif()
  if(IS_DIRECTORY ${first}/${path})
    file(GLOB_RECURSE members RELATIVE ${first} ${first}/${path}/*)
    file(GLOB_RECURSE second_members RELATIVE ${second} ${second}/${path}/*)
    if(NOT members STREQUAL second_members)
      message(FATAL_ERROR "join_slices: the two builds' ${path} hold different files")
    endif()
    get_filename_component(parent ${OUTPUT}/${path} DIRECTORY)
    file(COPY ${first}/${path} DESTINATION ${parent})
  else()
    set(members ${path})
    get_filename_component(parent ${OUTPUT}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
  endif()
  foreach(member IN LISTS members)
    is_macho(${first}/${member} macho)
    if(macho)
      execute_process(COMMAND ${LIPO} -create ${first}/${member} ${second}/${member} -output ${OUTPUT}/${member}
        COMMAND_ERROR_IS_FATAL ANY)
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${member} ${second}/${member}
      RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "join_slices: the two builds' ${member} differ")
    endif()
    if(NOT IS_DIRECTORY ${first}/${path})
      file(COPY ${first}/${member} DESTINATION ${parent})
    endif()
  endforeach()
endforeach()
