/*
 * Finds the two test bundles, by environment variable or by the path set at build time, and loads
 * a module through host::Module, reporting a load error as a test failure.
 */
#include "tests/foundation/test_module.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace foundation {

static std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : fallback;
}

std::string bundlePath() { return fromEnvironment("EMBERDRIVE_BUNDLE", EMBERDRIVE_TEST_BUNDLE); }
std::string probeBundlePath() { return fromEnvironment("EMBERDRIVE_PROBE_BUNDLE", EMBERDRIVE_TEST_PROBE_BUNDLE); }

std::unique_ptr<host::Module> loadModule(const std::string& path, host::Module::Entry entry) {
    std::string error;
    std::unique_ptr<host::Module> module = host::Module::load(path, &error, entry);
    EXPECT_TRUE(module) << error;
    return module;
}

}  // namespace foundation
