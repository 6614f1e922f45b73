/*
 * Finds, inside a file's bytes, the one Mach-O image a given processor can run. A file that
 * doesn't start with a universal magic is handed back whole; otherwise a SliceTable reads and
 * checks the complete table of slices, then searches it. The search cuts its span without testing
 * bounds again, so read() must have succeeded before find() is called. The image handed out is a
 * view into the caller's bytes, not a copy, and a failure leaves its reason in the caller's error
 * string.
 */
#include "host/macho/universal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/macho/macho_format.h"

namespace host::macho {
namespace {

// universal.h spells the CPU types as bare numbers; a mismatch with the format's constants stops
// the build here.
static_assert(kProcessCpuType == 0 || kProcessCpuType == kCpuTypeX86_64 || kProcessCpuType == kCpuTypeArm64);

// The table is stored big-endian and the swap is unconditional, so this relies on a little-endian
// host.
uint32_t bigEndian(uint32_t value) { return __builtin_bswap32(value); }
uint64_t bigEndian(uint64_t value) { return __builtin_bswap64(value); }

// One entry of the slice table, in host byte order.
struct Slice {
    uint32_t cpuType = 0;
    uint32_t cpuSubtype = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t alignment = 0;
};

// An arm64 process runs plain arm64 code; arm64e needs its pointers signed.
bool runsOn(const Slice& slice, uint32_t cpuType) {
    return slice.cpuType == cpuType &&
           !(cpuType == kCpuTypeArm64 && (slice.cpuSubtype & kCpuSubtypeMask) == kCpuSubtypeArm64E);
}

class SliceTable {
public:
    SliceTable(std::span<const uint8_t> file, std::string& error) : file_(file), error_(error) {}

    // Needs at least a FatHeader's worth of bytes, which selectSlice has tested.
    bool read() {
        FatHeader header;
        std::memcpy(&header, file_.data(), sizeof header);
        const bool wide = header.magic == kFatMagic64;
        const uint64_t count = bigEndian(header.sliceCount);
        const uint64_t entrySize = wide ? sizeof(FatArch64) : sizeof(FatArch);
        // Dividing the bytes left gives the entries that fit: 48 bytes with an 8-byte header and
        // 20-byte entries hold 2, so a count of 3 fails before any entry is read.
        if (count > (file_.size() - sizeof header) / entrySize)
            return fail("truncated: the universal file's table of slices runs past the end of the file");
        // Set before the loop because check() compares each slice's offset with it.
        tableEnd_ = sizeof header + count * entrySize;
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* entry = file_.data() + sizeof header + i * entrySize;
            slices_.push_back(wide ? readWide(entry) : readNarrow(entry));
            if (!check(slices_.back())) return false;
        }
        return checkApart();
    }

    // The slice for `cpuType`; false when there is none.
    bool find(uint32_t cpuType, std::span<const uint8_t>& image) {
        for (const Slice& slice : slices_) {
            if (!runsOn(slice, cpuType)) continue;
            image = file_.subspan(slice.offset, slice.size);
            return true;
        }
        std::string held;
        for (const Slice& slice : slices_)
            held += (held.empty() ? "" : ", ") + cpuName(slice.cpuType, slice.cpuSubtype);
        return fail("a universal file without an " + cpuName(cpuType) + " slice (it holds " +
                    (held.empty() ? "none" : held) + ")");
    }

private:
    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    static Slice readNarrow(const uint8_t* entry) {
        FatArch arch;
        // Copied out because an entry may lie at an address not aligned for the record.
        std::memcpy(&arch, entry, sizeof arch);
        return {bigEndian(arch.cpuType), bigEndian(arch.cpuSubtype), bigEndian(arch.offset), bigEndian(arch.size),
                bigEndian(arch.alignment)};
    }

    static Slice readWide(const uint8_t* entry) {
        FatArch64 arch;
        std::memcpy(&arch, entry, sizeof arch);
        return {bigEndian(arch.cpuType), bigEndian(arch.cpuSubtype), bigEndian(arch.offset), bigEndian(arch.size),
                bigEndian(arch.alignment)};
    }

    // Expects `slice` to be the element just added to slices_. The exponent is limited before it
    // is used as a shift; with exponent 14, offset 20480 fails because it leaves 4096 over 16384.
    bool check(const Slice& slice) {
        const std::string name = "the universal file's " + cpuName(slice.cpuType, slice.cpuSubtype) + " slice";
        // The first test keeps the subtraction from wrapping, and subtracting avoids an offset +
        // size that could overflow.
        if (slice.offset > file_.size() || slice.size > file_.size() - slice.offset)
            return fail("truncated: " + name + " runs past the end of the file");
        if (slice.offset < tableEnd_) return fail(name + " overlaps the table of slices");
        // Apple's tools align a slice to the pages of its processor, 2^12 or 2^14.
        if (slice.alignment > 15 || slice.offset % (uint64_t(1) << slice.alignment) != 0)
            return fail(name + " is not aligned to 2^" + std::to_string(slice.alignment) + " bytes");
        // The slice itself is already in the list, so it is skipped by address. arm64 and arm64e
        // share a CPU type but differ in subtype, so a file may hold both.
        for (const Slice& other : slices_)
            if (&other != &slice && other.cpuType == slice.cpuType &&
                (other.cpuSubtype & kCpuSubtypeMask) == (slice.cpuSubtype & kCpuSubtypeMask))
                return fail("the universal file holds two " + cpuName(slice.cpuType, slice.cpuSubtype) + " slices");
        return true;
    }

    bool checkApart() {
        // Sorting a copy keeps the table's order for find(). Once sorted by offset, comparing
        // neighbours is enough, and the sums can't wrap because check() has bounded them by the
        // file size. Slices that merely touch pass.
        std::vector<Slice> sorted = slices_;
        std::sort(sorted.begin(), sorted.end(), [](const Slice& a, const Slice& b) { return a.offset < b.offset; });
        for (size_t i = 1; i < sorted.size(); ++i)
            if (sorted[i - 1].offset + sorted[i - 1].size > sorted[i].offset)
                return fail("the universal file's " + cpuName(sorted[i - 1].cpuType, sorted[i - 1].cpuSubtype) +
                            " and " + cpuName(sorted[i].cpuType, sorted[i].cpuSubtype) + " slices overlap");
        return true;
    }

    std::span<const uint8_t> file_;
    std::string& error_;
    std::vector<Slice> slices_;
    uint64_t tableEnd_ = 0;
};

}  // namespace

std::string cpuName(uint32_t cpuType, uint32_t cpuSubtype) {
    switch (cpuType) {
    case kCpuTypeX86_64: return "x86-64";
    case kCpuTypeX86: return "i386";
    case kCpuTypeArm64: return (cpuSubtype & kCpuSubtypeMask) == kCpuSubtypeArm64E ? "arm64e" : "arm64";
    case kCpuTypeArm: return "arm";
    case kCpuTypePowerPc: return "ppc";
    case kCpuTypePowerPc64: return "ppc64";
    default: return "unknown";
    }
}

bool selectSlice(std::span<const uint8_t> file, uint32_t cpuType, std::span<const uint8_t>& image,
                 std::string& error) {
    // Stays 0 for a file under four bytes, which is then handed back whole like any non-universal
    // file.
    uint32_t magic = 0;
    if (file.size() >= sizeof magic) std::memcpy(&magic, file.data(), sizeof magic);
    // Compared as loaded, without the swap the other fields get.
    if (magic != kFatMagic && magic != kFatMagic64) {
        image = file;
        return true;
    }
    if (file.size() < sizeof(FatHeader)) {
        error = "truncated: too short for a universal file's header";
        return false;
    }
    SliceTable table(file, error);
    return table.read() && table.find(cpuType, image);
}

}  // namespace host::macho
