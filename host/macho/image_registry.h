#pragma once
// The address ranges of the Mach-O images mapped into this process, so that
// dladdr can name an image's file for an address inside it, as dyld would.

#include <dlfcn.h>

#include <cstddef>
#include <string>

namespace host::macho {

// Makes [begin, begin + size) answer to dladdr with `path`, which must stay
// unchanged until the range is removed.
void registerImage(const void* begin, size_t size, const std::string& path);
void unregisterImage(const void* begin);

// dladdr for loaded images: for an address inside a registered image, its
// path and start; otherwise whatever this process's dladdr says.
int imageDladdr(const void* address, Dl_info* info);

}  // namespace host::macho
