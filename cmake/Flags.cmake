# Bit-exact single-precision audio: no contraction into fused multiply-adds and
# no fast-math relaxations, for every compiler, target and source in the tree.
add_compile_options(-ffp-contract=off -fno-fast-math)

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
if(EMBERDRIVE_MACOS_COEFFICIENTS)
  target_compile_definitions(emberdrive_module_flags INTERFACE EMBERDRIVE_MACOS_COEFFICIENTS=1)
endif()

# Under ThreadSanitizer the module is instrumented too: its spin lock is what
# the concurrency tests exercise. The sanitizer runtime then comes from the
# host executable.
if(EMBERDRIVE_SANITIZE STREQUAL "thread")
  target_compile_options(emberdrive_module_flags INTERFACE -fsanitize=thread)
  set(EMBERDRIVE_MODULE_SANITIZED ON)
endif()
