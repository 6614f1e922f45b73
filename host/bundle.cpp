/*
 * Turns a path given by the user of the host into the binary to load and the bundle around it.
 * locateBundle takes a file as the binary itself and works outwards with enclosingBundle; for a
 * folder it tries the paths from bundleBinaryCandidates in order and takes the first that is a
 * regular file.
 */
#include "host/bundle.h"

#include <filesystem>

namespace host {
namespace fs = std::filesystem;

static std::string bundleName(const fs::path& bundle) {
    std::string name = bundle.filename().string();
    const std::string suffix = ".vst3";
    // The strict comparison keeps a folder named just ".vst3" from ending up with an empty name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

// A Linux bundle holds one module per processor, in a folder named after it;
// this process can load only its own processor's.
#if defined(__aarch64__)
static const char* const linuxArchitectureFolder = "aarch64-linux";
#else
static const char* const linuxArchitectureFolder = "x86_64-linux";
#endif

std::vector<std::string> bundleBinaryCandidates(const std::string& bundlePath) {
    fs::path bundle = fs::path(bundlePath).lexically_normal();
    // "Foo.vst3/" has an empty filename, so without this step the name would be empty too.
    if (bundle.filename().empty()) bundle = bundle.parent_path();  // trailing separator
    const std::string name = bundleName(bundle);
    const fs::path contents = bundle / "Contents";
    const std::string linuxBinary = (contents / linuxArchitectureFolder / (name + ".so")).string();
    const std::string windowsBinary = (contents / "x86_64-win" / (name + ".vst3")).string();
    const std::string macosBinary = (contents / "MacOS" / name).string();
#if defined(_WIN32)
    return {windowsBinary, linuxBinary, macosBinary};
#elif defined(__APPLE__)
    return {macosBinary, linuxBinary, windowsBinary};
#else
    return {linuxBinary, macosBinary, windowsBinary};
#endif
}

// The bundle folder around a binary at <bundle>/Contents/<platform>/<file>.
static std::string enclosingBundle(const fs::path& binary) {
    const fs::path contents = binary.parent_path().parent_path();
    // For Foo.vst3/Contents/MacOS/Foo two parents up is Contents, and one more is the bundle.
    // Elsewhere the result is empty.
    if (contents.filename() != "Contents") return {};
    return contents.parent_path().string();
}

bool locateBundle(const std::string& path, BundleLocation* location, std::string* error) {
    std::error_code failure;
    // The error_code overload reports failure without throwing; a status that could not be read
    // counts as not existing.
    const fs::file_status status = fs::status(path, failure);
    if (!fs::exists(status)) {
        if (error) *error = "no bundle or binary at " + path;
        return false;
    }
    if (!fs::is_directory(status)) {
        location->binaryPath = path;
        location->bundlePath = enclosingBundle(fs::path(path));
        return true;
    }
    for (const std::string& candidate : bundleBinaryCandidates(path)) {
        // Another platform's binary is accepted when this platform's is absent. location is
        // written only on success.
        if (fs::is_regular_file(candidate, failure)) {
            location->bundlePath = path;
            location->binaryPath = candidate;
            return true;
        }
    }
    if (error) *error = "no binary in bundle " + path + " (looked for " + bundleBinaryCandidates(path).front() + ")";
    return false;
}

}  // namespace host
