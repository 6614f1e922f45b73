# cmake -DCOMPILER=<name> -DSTANDARD=<17|20> -DSOURCE=<file> -DINCLUDE=<dir>
#       [-DOBJECT=<file> | -DTARGET=<clang target triple>] -P compile_header.cmake
#
# Compiles one translation unit as a strict header check; fails with the
# compiler's messages on any error or warning. When the compiler is not
# installed it says so and the test counts as skipped. With TARGET the unit
# is only checked, freestanding, as clang sees it for that target, whose
# system headers need not be installed.
find_program(compiler_path ${COMPILER})
if(NOT compiler_path)
  message("skipped: ${COMPILER} is not installed, so the headers are not compiled with it")
  return()
endif()
if(TARGET)
  set(output_options --target=${TARGET} -ffreestanding -nostdinc++ -fsyntax-only)
else()
  set(output_options -c -o ${OBJECT})
endif()
execute_process(
  COMMAND ${compiler_path} -std=c++${STANDARD} -pedantic -Werror -Wall -Wextra -ffp-contract=off
          -I${INCLUDE} ${SOURCE} ${output_options}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${COMPILER} -std=c++${STANDARD} ${TARGET} refuses ${SOURCE}:\n${output}")
endif()
message("${COMPILER} -std=c++${STANDARD} ${TARGET} compiles ${SOURCE} without a warning")
