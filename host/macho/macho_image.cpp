#include "host/macho/macho_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "host/macho/fixups.h"
#include "host/macho/image_registry.h"
#include "host/macho/macho_format.h"
#include "host/macho/macho_loader.h"
#include "host/macho/system_imports.h"
#include "host/macho/universal.h"

namespace host::macho {
namespace {

// Plug-in modules are small; this bounds what a damaged header can make us map.
constexpr uint64_t kMaxImageSize = uint64_t(1) << 30;

// Leaves the whole file in `bytes`, or returns false with a reason.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code status;
    // A missing path is let through on purpose, so that opening it below reports the system's own
    // reason; a directory or device stops here.
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status)) {
        error = "not a regular file";
        return false;
    }
    // Opened at the end, so that tellg gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || uint64_t(size) > kMaxImageSize) {
        error = "the file is too large for a plug-in module";
        return false;
    }
    bytes.resize(size_t(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

// Translates bit by bit, without relying on both systems using the same numbers: 0x5 gives read
// and execute, 0 gives no access.
int hostProtection(uint32_t machoProtection) {
    return (machoProtection & kProtRead ? PROT_READ : 0) | (machoProtection & kProtWrite ? PROT_WRITE : 0) |
           (machoProtection & kProtExecute ? PROT_EXEC : 0);
}

std::span<const uint8_t> rangeOf(std::span<const uint8_t> image, FileRange range) {
    return image.subspan(range.offset, range.size);
}

uint64_t pageSize() { return uint64_t(sysconf(_SC_PAGESIZE)); }
// With 4096-byte pages, 1 becomes 4096, 4096 stays and 4097 becomes 8192.
uint64_t roundUpToPage(uint64_t length) { return (length + pageSize() - 1) / pageSize() * pageSize(); }

// Every fix-up stream of the image, decoded before any is applied.
struct Fixups {
    // Slots whose stored link-time pointer has to move with the image.
    std::vector<Slot> rebases;
    std::vector<Bind> binds;  // regular and lazy
    std::vector<Bind> weakBinds;
};

bool decodeFixups(std::span<const uint8_t> file, const ImageLayout& layout, Fixups& fixups, std::string& error) {
    return decodeRebases(rangeOf(file, layout.rebase), layout.segments, fixups.rebases, error) &&
           decodeBinds(rangeOf(file, layout.bind), BindTable::regular, layout.segments, fixups.binds, error) &&
           decodeBinds(rangeOf(file, layout.lazyBind), BindTable::lazy, layout.segments, fixups.binds, error) &&
           decodeBinds(rangeOf(file, layout.weakBind), BindTable::weak, layout.segments, fixups.weakBinds, error);
}

}  // namespace

// The constructor is private, hence new instead of make_unique. On failure the unique_ptr destroys
// the half-loaded image, which releases any mapping made so far.
std::unique_ptr<MachOImage> MachOImage::open(const std::string& path, std::string& error) {
    std::unique_ptr<MachOImage> image(new MachOImage(path));
    if (!image->load(error)) {
        error = "cannot load " + path + ": " + error;
        return nullptr;
    }
    return image;
}

// Unregister first: once unmapped, the range could be reused while dladdr still names this image,
// and the registry holds a pointer to path_, which dies with the object.
MachOImage::~MachOImage() {
    if (registered_) unregisterImage(base_);
    if (base_) munmap(base_, size_);
}

// With linkBase_ 0x1000, link address 0x1A30 becomes base_ + 0xA30. The address is not checked
// against the image's bounds.
uintptr_t MachOImage::runtimeAddress(uint64_t linkAddress) const {
    return reinterpret_cast<uintptr_t>(base_) + uintptr_t(linkAddress - linkBase_);
}

// Searches the private copy of the trie, as the file buffer is gone after load. The entry's
// address is still raw; ownExport converts it.
std::optional<ExportedSymbol> MachOImage::exported(std::string_view machoName) const {
    return findExport(exportTrie_, machoName);
}

// Asking for "start" looks up "_start". Re-exports and thread-local symbols give null, as
// ownExport turns them down.
void* MachOImage::symbol(const char* name) {
    if (!name) return nullptr;
    const std::optional<uint64_t> address = ownExport("_" + std::string(name));
    return address ? reinterpret_cast<void*>(uintptr_t(*address)) : nullptr;
}

// Loading, step by step: read the file, choose the image this process runs
// (a universal file holds several) and check it, map its segments, decode
// the fix-ups and the exports (every stream is checked before any is
// applied), rebase, bind, then give each segment its protection.
bool MachOImage::load(std::string& error) {
    std::vector<uint8_t> file;
    std::span<const uint8_t> image;
    Fixups fixups;
    if (!readFile(path_, file, error) || !selectSlice(file, kProcessCpuType, image, error) ||
        !readImageLayout(image, layout_, error) || !mapSegments(image, error) ||
        !decodeFixups(image, layout_, fixups, error) || !readExports(image, error))
        return false;
    applyRebases(fixups.rebases);
    if (!applyBinds(fixups.binds, error)) return false;
    applyWeakBinds(fixups.weakBinds);
    if (!protectSegments(error)) return false;
    registerImage(base_, size_, path_);
    registered_ = true;
    return true;
}

// The segments keep their distances; the lowest one goes to the start of a
// fresh mapping, and every address of the image moves by the same slide.
bool MachOImage::mapSegments(std::span<const uint8_t> image, std::string& error) {
    const uint64_t page = pageSize();
    uint64_t low = std::numeric_limits<uint64_t>::max(), high = 0;
    bool haveHeader = false;
    for (const Segment& segment : layout_.segments) {
        if (segment.vmSize == 0) continue;
        if (segment.vmAddress % page != 0) {
            error = "segment " + segment.name + " does not start on a page of this system (" +
                    std::to_string(page) + " bytes)";
            return false;
        }
        low = std::min(low, segment.vmAddress);
        high = std::max(high, segment.vmAddress + segment.vmSize);
        if (segment.fileOffset == 0 && segment.fileSize != 0) {
            headerAddress_ = segment.vmAddress;
            haveHeader = true;
        }
    }
    if (!haveHeader) {
        error = "no segment maps the Mach-O header";
        return false;
    }
    if (high - low > kMaxImageSize) {
        error = "the segments span more memory than a plug-in module needs";
        return false;
    }
    linkBase_ = low;
    size_ = size_t(roundUpToPage(high - low));
    void* mapping = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        error = std::string("cannot map the image: ") + std::strerror(errno);
        size_ = 0;
        return false;
    }
    base_ = static_cast<uint8_t*>(mapping);
    for (const Segment& segment : layout_.segments)
        if (segment.fileSize != 0)
            std::memcpy(base_ + (segment.vmAddress - low), image.data() + segment.fileOffset, segment.fileSize);
    return true;
}

// Checked whole now, so that later look-ups meet no damage.
bool MachOImage::readExports(std::span<const uint8_t> image, std::string& error) {
    const auto range = rangeOf(image, layout_.exportTrie);
    std::vector<ExportedSymbol> exports;
    if (!listExports(range, exports, error)) return false;
    exportTrie_.assign(range.begin(), range.end());
    return true;
}

void MachOImage::applyRebases(const std::vector<Slot>& rebases) {
    // Unsigned arithmetic wraps, so this works even if the image lands below its preferred
    // address. A slide of 0x7F0000000000 turns a stored 0x1040 into 0x7F0000001040.
    const uint64_t slide = reinterpret_cast<uintptr_t>(base_) - linkBase_;
    for (const Slot& slot : rebases) {
        uint8_t* where = slotAddress(slot);
        uint64_t value;
        // memcpy, because a slot need not be aligned to 8 bytes.
        std::memcpy(&value, where, sizeof value);
        value += slide;
        std::memcpy(where, &value, sizeof value);
    }
}

// Lazy pointers are bound now, like the regular ones: nothing ever enters
// the image's stub helper, so dyld_stub_binder need not exist.
bool MachOImage::applyBinds(const std::vector<Bind>& binds, std::string& error) {
    for (const Bind& bind : binds) {
        uint64_t value;
        // Slots before the failing one are already written; that is harmless because open discards
        // the image.
        if (!resolve(bind, value, error)) return false;
        std::memcpy(slotAddress(bind.slot), &value, sizeof value);
    }
    return true;
}

// A weak definition is shared by name among all images; with no other
// Mach-O image in the process, the image's own definition is the one.
void MachOImage::applyWeakBinds(const std::vector<Bind>& weakBinds) {
    for (const Bind& bind : weakBinds) {
        // Without an own definition the slot keeps what rebasing or the regular binds left in it.
        if (const auto own = ownExport(bind.symbol)) {
            const uint64_t value = *own + uint64_t(bind.addend);
            std::memcpy(slotAddress(bind.slot), &value, sizeof value);
        }
    }
}

// Everything between the segments stays inaccessible. The code was written
// as data; a processor whose instruction cache does not follow its data
// cache (aarch64) must be told before it runs it.
bool MachOImage::protectSegments(std::string& error) {
    for (const Segment& segment : layout_.segments) {
        if (!(segment.initProtection & kProtExecute) || segment.vmSize == 0) continue;
        char* begin = reinterpret_cast<char*>(base_ + (segment.vmAddress - linkBase_));
        __builtin___clear_cache(begin, begin + segment.vmSize);
    }
    if (mprotect(base_, size_, PROT_NONE) != 0) {
        error = std::string("cannot protect the image: ") + std::strerror(errno);
        return false;
    }
    for (const Segment& segment : layout_.segments) {
        if (segment.vmSize == 0) continue;
        const size_t length = size_t(roundUpToPage(segment.vmSize));
        if (mprotect(base_ + (segment.vmAddress - linkBase_), length, hostProtection(segment.initProtection)) != 0) {
            error = "cannot protect segment " + segment.name + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// slot.segment indexes the segments in load-command order, so that vector must not be reordered or
// filtered after decoding.
uint8_t* MachOImage::slotAddress(const Slot& slot) const {
    return base_ + (layout_.segments[slot.segment].vmAddress - linkBase_) + slot.offset;
}

std::optional<uint64_t> MachOImage::ownExport(const std::string& machoName) const {
    const std::optional<ExportedSymbol> found = exported(machoName);
    if (!found || (found->flags & (kExportReexport | kExportStubAndResolver))) return std::nullopt;
    switch (found->flags & kExportKindMask) {
    // Trie addresses count from the header, not from linkBase_, so the header's link address is
    // added before sliding.
    case kExportKindRegular: return runtimeAddress(headerAddress_ + found->address);
    // An absolute symbol is a fixed value and does not move with the image.
    case kExportKindAbsolute: return found->address;
    default: return std::nullopt;
    }
}

bool MachOImage::resolve(const Bind& bind, uint64_t& value, std::string& error) const {
    std::string from;
    std::optional<uint64_t> found;
    if (bind.library > 0) {
        if (uint64_t(bind.library) > layout_.libraries.size()) {
            error = "symbol " + bind.symbol + " is bound to library " + std::to_string(bind.library) +
                    ", but the image links only " + std::to_string(layout_.libraries.size());
            return false;
        }
        from = layout_.libraries[size_t(bind.library - 1)];
        if (void* address = findImport(from, bind.symbol)) found = reinterpret_cast<uintptr_t>(address);
    } else if (bind.library == kBindSpecialDylibSelf) {
        from = "the image itself";
        found = ownExport(bind.symbol);
    } else if (bind.library == kBindSpecialDylibFlatLookup) {
        from = "the flat namespace";
        if (void* address = findAnyImport(bind.symbol))
            found = reinterpret_cast<uintptr_t>(address);
        else
            found = ownExport(bind.symbol);
    } else if (bind.library == kBindSpecialDylibMainExecutable) {
        error = "symbol " + bind.symbol + " is to come from the main executable, which is not a Mach-O image here";
        return false;
    } else {
        error = "symbol " + bind.symbol + " names the unknown special library " + std::to_string(bind.library);
        return false;
    }
    if (found) {
        value = *found + uint64_t(bind.addend);
        return true;
    }
    // A weak import may be missing: the image tests the pointer for null.
    if (bind.symbolFlags & kBindSymbolFlagsWeakImport) {
        value = 0;
        return true;
    }
    error = "the image imports " + bind.symbol + " from " + from + ", which the loader does not provide";
    return false;
}

}  // namespace host::macho

namespace host {

// `*error` is written only on failure, and a null `error` simply drops the reason.
std::unique_ptr<Library> openMachO(const std::string& path, std::string* error) {
    std::string reason;
    std::unique_ptr<Library> image = macho::MachOImage::open(path, reason);
    if (!image && error) *error = reason;
    return image;
}

}  // namespace host
