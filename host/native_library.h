#pragma once
// The operating system's own loader (dlopen or LoadLibrary); reached only
// through openLibrary.

#include <memory>
#include <string>

#include "host/loader.h"

namespace host {

std::unique_ptr<Library> openNativeLibrary(const std::string& binaryPath, std::string* error);

}  // namespace host
