#pragma once
// Where the bundles under test are: the one place the suites, the fuzzers and
// the soak learn them from.

#include <string>

namespace test_support {

// The value of the environment variable `name`, or `fallback` when it is
// unset or empty.
std::string environmentOr(const char* name, const std::string& fallback);

// The shipped bundle and the test build of the module with the probe exports
// (tests/probe), as this build makes them. The environment variables
// EMBERDRIVE_BUNDLE and EMBERDRIVE_PROBE_BUNDLE name others: the same suites
// run against the Windows module under Wine, the macOS module through the
// Mach-O loader and the bundles unpacked from the packages.
std::string bundlePath();
std::string probeBundlePath();

// The macOS bundles, where the cross build puts them; empty where this build
// makes no macOS module. The Mach-O loader's tests read their files.
std::string macosBundlePath();
std::string macosProbeBundlePath();
// The macOS Audio Unit's bundle, beside the macOS VST3 bundle; empty where
// this build makes no macOS module.
std::string macosComponentPath();

}  // namespace test_support
