#pragma once
// Where the built modules are, and loading them for a test.

#include <memory>
#include <string>

#include "host/module.h"

namespace foundation {

// The shipped bundle and the test build with the probe exports; the
// environment variables EMBERDRIVE_BUNDLE and EMBERDRIVE_PROBE_BUNDLE
// override the paths the build compiled in.
std::string bundlePath();
std::string probeBundlePath();

// Loads and enters a module; fails the test (fatally) when it does not load.
std::unique_ptr<host::Module> loadModule(const std::string& path,
                                         host::Module::Entry entry = host::Module::Entry::automatic);

}  // namespace foundation
