#pragma once
// Where a VST3 bundle keeps its binary on each platform.

#include <string>
#include <vector>

namespace host {

struct BundleLocation {
    std::string bundlePath;  // the .vst3 folder; empty for a binary outside a bundle
    std::string binaryPath;  // the file to load
};

// The binaries a bundle may hold, this platform's first: Linux
// Contents/x86_64-linux/<name>.so (aarch64-linux on aarch64), Windows
// Contents/x86_64-win/<name>.vst3, macOS Contents/MacOS/<name>; <name> is the
// bundle's name without ".vst3".
std::vector<std::string> bundleBinaryCandidates(const std::string& bundlePath);

// Finds the binary for a bundle path or takes a binary path as it is (and
// finds the bundle around it). False, with one line in `error`, when nothing
// loadable is there.
bool locateBundle(const std::string& path, BundleLocation* location, std::string* error);

}  // namespace host
