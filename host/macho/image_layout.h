#pragma once
// What a Mach-O file's header and load commands say about how to load it,
// checked against the file's size and against what the loader supports.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/macho/universal.h"

namespace host::macho {

struct Segment {
    std::string name;
    uint64_t vmAddress = 0;
    uint64_t vmSize = 0;
    uint64_t fileOffset = 0;
    uint64_t fileSize = 0;
    uint32_t initProtection = 0;
};

// A range of bytes of the file.
struct FileRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct ImageLayout {
    uint32_t fileType = 0;
    // In load-command order: the opcode streams name segments by this index.
    std::vector<Segment> segments;
    // Install names of the linked libraries; library ordinal n is entry n - 1.
    std::vector<std::string> libraries;
    FileRange rebase;
    FileRange bind;
    FileRange weakBind;
    FileRange lazyBind;
    FileRange exportTrie;
};

// The only library whose functions the loader can provide.
inline constexpr const char* kSystemLibrary = "/usr/lib/libSystem.B.dylib";

// Reads the layout of the Mach-O image in `file` (one image; a universal
// file's slice is chosen first, host/macho/universal.h). False, with the
// reason in `error`, for anything but a well-formed bundle or dylib for
// processor `cpuType` (by default this process's, the one the loader runs)
// that links only the system library and needs nothing the loader lacks.
bool readImageLayout(std::span<const uint8_t> file, ImageLayout& layout, std::string& error,
                     uint32_t cpuType = kProcessCpuType);

}  // namespace host::macho
