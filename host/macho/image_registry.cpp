#include "host/macho/image_registry.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace host::macho {
namespace {

// macOS lays out Dl_info as glibc does: the image reads our answer directly.
static_assert(sizeof(Dl_info) == 32);
static_assert(offsetof(Dl_info, dli_fname) == 0);
static_assert(offsetof(Dl_info, dli_fbase) == 8);
static_assert(offsetof(Dl_info, dli_sname) == 16);
static_assert(offsetof(Dl_info, dli_saddr) == 24);

struct ImageRange {
    uintptr_t begin;
    uintptr_t end;
    const std::string* path;
};

std::shared_mutex& registryLock() {
    static std::shared_mutex lock;
    return lock;
}

std::vector<ImageRange>& registry() {
    static std::vector<ImageRange> images;
    return images;
}

}  // namespace

void registerImage(const void* begin, size_t size, const std::string& path) {
    const auto start = reinterpret_cast<uintptr_t>(begin);
    std::unique_lock lock(registryLock());
    registry().push_back({start, start + size, &path});
}

void unregisterImage(const void* begin) {
    const auto start = reinterpret_cast<uintptr_t>(begin);
    std::unique_lock lock(registryLock());
    std::erase_if(registry(), [start](const ImageRange& image) { return image.begin == start; });
}

int imageDladdr(const void* address, Dl_info* info) {
    const auto where = reinterpret_cast<uintptr_t>(address);
    {
        std::shared_lock lock(registryLock());
        for (const ImageRange& image : registry()) {
            if (where >= image.begin && where < image.end) {
                // The image has no symbol table worth reading here; dladdr callers
                // that ask only for the file, as the module does, get all they need.
                info->dli_fname = image.path->c_str();
                info->dli_fbase = reinterpret_cast<void*>(image.begin);
                info->dli_sname = nullptr;
                info->dli_saddr = nullptr;
                return 1;
            }
        }
    }
    return dladdr(address, info);
}

}  // namespace host::macho
