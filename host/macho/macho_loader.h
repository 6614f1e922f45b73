#pragma once
// Loads a macOS plug-in bundle executable into this Linux process: an x86-64
// image into an x86-64 process, an arm64 one into an aarch64 process, each
// also as a slice of a universal file.

#include <memory>
#include <string>

#include "host/macho/library.h"

namespace host {

// Maps the Mach-O image at `path` (its slice for this process's processor), binds its imports to this process's C
// library and returns it; null with a reason in `*error` (if given) when the
// file is not a Mach-O image this loader can run.
std::unique_ptr<Library> openMachO(const std::string& path, std::string* error);

}  // namespace host
