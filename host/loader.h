#pragma once
// Opening a module's binary. Everything that depends on the operating system's
// loader sits behind `Library`, so the rest of the host library builds the
// same for Linux and Windows.

#include <memory>
#include <string>

// `Library`, the loaded binary, is shared with the Mach-O loader.
#include "host/macho/library.h"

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
