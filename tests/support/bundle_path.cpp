/*
 * Gives each bundle's path as compiled in through a macro; for the two main bundles an environment
 * variable takes precedence, read again at each call.
 */
#include "tests/support/bundle_path.h"

#include <cstdlib>

namespace test_support {

std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, so the pointer is tested before its first
    // character.
    return value && *value ? value : fallback;
}

std::string bundlePath() { return environmentOr("EMBERDRIVE_BUNDLE", EMBERDRIVE_TEST_BUNDLE); }
std::string probeBundlePath() { return environmentOr("EMBERDRIVE_PROBE_BUNDLE", EMBERDRIVE_TEST_PROBE_BUNDLE); }
std::string macosBundlePath() { return EMBERDRIVE_TEST_MACOS_BUNDLE; }
std::string macosProbeBundlePath() { return EMBERDRIVE_TEST_MACOS_PROBE_BUNDLE; }
std::string macosComponentPath() { return EMBERDRIVE_TEST_MACOS_COMPONENT; }

}  // namespace test_support
