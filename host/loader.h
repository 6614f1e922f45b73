#pragma once
// Opening a module's binary. Everything that depends on the operating system's
// loader sits behind `Library`, so the rest of the host library builds the
// same for Linux and Windows.

#include <memory>
#include <string>

#if __has_include("host/macho/library.h")
#include "host/macho/library.h"
#else
namespace host {

// A loaded binary. Destroying it unloads the binary; every pointer obtained
// from it is invalid afterwards.
class Library {
public:
    virtual ~Library() = default;
    // Address of an exported function or variable, or null. `name` is the
    // plain C name; a Mach-O loader adds the leading '_' itself.
    virtual void* symbol(const char* name) = 0;
    // The path the binary was opened from.
    virtual const std::string& path() const = 0;
};

}  // namespace host
#endif

namespace host {

enum class BinaryFormat { missing, unknown, elf, machO, pe };

// The format of the file at `path`, told by its first bytes.
BinaryFormat binaryFormat(const std::string& path);
const char* binaryFormatName(BinaryFormat format);

// Opens the binary with the loader its format needs: ELF through dlopen,
// PE through LoadLibrary, 64-bit Mach-O through the project's Mach-O loader
// where it is built in. On failure answers null and, if `error` is given,
// one line that names the path and the reason.
std::unique_ptr<Library> openLibrary(const std::string& binaryPath, std::string* error);

}  // namespace host
