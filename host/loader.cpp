// Picks the loader by the binary's magic number, so a host built for Linux
// can still open a macOS module through the project's Mach-O loader and give
// a clear message for a module of a platform it cannot run.

#include "host/loader.h"

#include <cstring>
#include <fstream>

#include "host/native_library.h"
#if defined(EMBERDRIVE_HOST_MACHO)
#include "host/macho/macho_loader.h"
#endif

namespace host {

BinaryFormat binaryFormat(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return BinaryFormat::missing;
    unsigned char magic[4] = {};
    file.read(reinterpret_cast<char*>(magic), sizeof magic);
    const std::streamsize got = file.gcount();
    if (got >= 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0) return BinaryFormat::elf;
    // MH_MAGIC_64 as stored by a little-endian binary (x86-64, arm64), and
    // the big-endian magic of a universal file, which holds several.
    if (got >= 4 && magic[0] == 0xCF && magic[1] == 0xFA && magic[2] == 0xED && magic[3] == 0xFE)
        return BinaryFormat::machO;
    if (got >= 4 && magic[0] == 0xCA && magic[1] == 0xFE && magic[2] == 0xBA && (magic[3] == 0xBE || magic[3] == 0xBF))
        return BinaryFormat::machO;
    if (got >= 2 && magic[0] == 'M' && magic[1] == 'Z') return BinaryFormat::pe;
    return BinaryFormat::unknown;
}

const char* binaryFormatName(BinaryFormat format) {
    switch (format) {
    case BinaryFormat::missing: return "missing";
    case BinaryFormat::unknown: return "unknown";
    case BinaryFormat::elf: return "ELF";
    case BinaryFormat::machO: return "Mach-O";
    case BinaryFormat::pe: return "PE";
    }
    // Reached just for a value outside the enumerators.
    return "unknown";
}

// Returns null so that openLibrary can refuse in one statement; the reason is lost if error is
// null.
static std::unique_ptr<Library> refuse(const std::string& path, const std::string& reason,
                                       std::string* error) {
    if (error) *error = "cannot load " + path + ": " + reason;
    return nullptr;
}

// The format is checked before any system loader runs, so a module for another platform gets a
// plain reason instead of a loader's own message. The preprocessor leaves one return in each case,
// so no case falls through.
std::unique_ptr<Library> openLibrary(const std::string& binaryPath, std::string* error) {
    const BinaryFormat format = binaryFormat(binaryPath);
    switch (format) {
    case BinaryFormat::missing:
        return refuse(binaryPath, "no such file or not readable", error);
    case BinaryFormat::unknown:
        return refuse(binaryPath, "not an ELF, Mach-O or PE binary", error);
    case BinaryFormat::elf:
#if defined(_WIN32) || defined(__APPLE__)
        return refuse(binaryPath, "an ELF binary does not run on this system", error);
#else
        return openNativeLibrary(binaryPath, error);
#endif
    case BinaryFormat::pe:
#if defined(_WIN32)
        return openNativeLibrary(binaryPath, error);
#else
        return refuse(binaryPath, "a PE binary does not run on this system", error);
#endif
    case BinaryFormat::machO:
#if defined(__APPLE__)
        // On macOS the system loader comes first, even if EMBERDRIVE_HOST_MACHO is defined; the
        // project's own loader serves the other systems.
        return openNativeLibrary(binaryPath, error);
#elif defined(EMBERDRIVE_HOST_MACHO)
        return openMachO(binaryPath, error);
#else
        return refuse(binaryPath, "this host is built without the Mach-O loader", error);
#endif
    }
    // Each enumerator has returned by now; this covers other values and gives the function a
    // result on its last path.
    return refuse(binaryPath, "unknown format", error);
}

}  // namespace host
