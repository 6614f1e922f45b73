# Bit-exact single-precision audio: no contraction into fused multiply-adds and
# no fast-math relaxations, for every compiler, target and source in the tree.
add_compile_options(-ffp-contract=off -fno-fast-math)

# The warnings of what is built outside the module: the host library, the
# tools and the test programs' helpers, less the false alarms. GCC 12 warns
# at -O3 that a string literal put before a std::string may overlap it
# (-Wrestrict), from inside its own headers; GoogleTest's sources raise it
# too (tests/CMakeLists.txt).
set(EMBERDRIVE_FALSE_ALARMS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(EMBERDRIVE_FALSE_ALARMS -Wno-restrict)
endif()
set(EMBERDRIVE_HOST_WARNINGS -Wall -Wextra ${EMBERDRIVE_FALSE_ALARMS})

# Flags for the sources that end up in the plug-in module: a freestanding
# compiler, no C++ runtime, nothing exported unless marked.
add_library(emberdrive_module_flags INTERFACE)
target_compile_options(emberdrive_module_flags INTERFACE
  -ffreestanding -nostdinc++
  -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-stack-protector -fno-asynchronous-unwind-tables -fno-unwind-tables
  -fvisibility=hidden -fvisibility-inlines-hidden
  -Wall -Wextra -Werror)
target_include_directories(emberdrive_module_flags INTERFACE ${PROJECT_SOURCE_DIR})
# Every build type moves the module's debug information beside its bundle
# (cmake/Reproducible.cmake), so every build type makes some; it does not
# change the code.
target_compile_options(emberdrive_module_flags INTERFACE -g)
# GCC's aarch64 atomics otherwise call libgcc helpers that pick their
# instructions in a static constructor; the plain ones work on every aarch64.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(emberdrive_module_flags INTERFACE -mno-outline-atomics)
endif()
if(EMBERDRIVE_MACOS_COEFFICIENTS)
  target_compile_definitions(emberdrive_module_flags INTERFACE EMBERDRIVE_MACOS_COEFFICIENTS=1)
endif()

# Under the sanitizers the module is instrumented too, so that the suites
# catch its own faults (AddressSanitizer, UndefinedBehaviorSanitizer) and see
# both sides of its spin lock (ThreadSanitizer). The sanitizer runtimes then
# come from the host executable that loads the module.
if(EMBERDRIVE_SANITIZE)
  target_compile_options(emberdrive_module_flags INTERFACE
    -fsanitize=${EMBERDRIVE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  set(EMBERDRIVE_MODULE_SANITIZED ON)
endif()

# The fuzz targets steer by the coverage of the module's own code.
if(EMBERDRIVE_FUZZ)
  target_compile_options(emberdrive_module_flags INTERFACE -fsanitize=fuzzer-no-link)
  set(EMBERDRIVE_MODULE_SANITIZED ON)
endif()
