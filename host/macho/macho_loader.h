#pragma once
// Loads a macOS x86-64 plug-in bundle executable into this Linux process.

#include <memory>
#include <string>

#include "host/macho/library.h"

namespace host {

// Maps the Mach-O image at `path`, binds its imports to this process's C
// library and returns it; null with a reason in `*error` (if given) when the
// file is not a Mach-O image this loader can run.
std::unique_ptr<Library> openMachO(const std::string& path, std::string* error);

}  // namespace host
