/*
 * Checks that a single 64-bit Mach-O image is one the loader can handle and records where its
 * parts lie: segments, linked libraries and the file ranges of the dyld tables. readImageLayout()
 * resets the result and runs a LayoutReader, which checks the header, then walks the load commands
 * in file order, passing each to its own reader, and last checks what depends on all commands
 * together. The tables are recorded as ranges and not decoded. The first problem ends the reading
 * with a reason, leaving the layout partly filled.
 */
#include "host/macho/image_layout.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "host/macho/macho_format.h"
#include "host/macho/system_imports.h"
#include "host/macho/universal.h"

namespace host::macho {
namespace {

std::string hex(uint64_t value) {
    // Room for "0x", 16 digits and the terminator, 19 characters at most.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Copies a record out of the file; false when it does not fit.
template <class Record>
bool readRecord(std::span<const uint8_t> bytes, uint64_t offset, Record& record) {
    // Compares by subtraction so that a huge offset cannot wrap and seem to fit; the first test
    // keeps the subtraction itself from wrapping.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Record)) return false;
    // Copying works at any alignment, which a pointer cast into the file bytes would not
    // guarantee.
    std::memcpy(&record, bytes.data() + offset, sizeof(Record));
    return true;
}

// An empty range at the very end of the file fits. With offset 0x10 and size 2^64 - 1 the sum
// would wrap to 0xF and pass, whereas the subtraction refuses it.
bool fitsInFile(uint64_t offset, uint64_t size, uint64_t fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

// A name that fills all 16 bytes has no terminator, so the length has to be bounded.
std::string fixedName(const char (&name)[16]) { return std::string(name, strnlen(name, sizeof name)); }

std::string fileTypeName(uint32_t fileType) {
    switch (fileType) {
    case kFileObject: return "object file";
    case kFileExecute: return "executable";
    default: return "file type " + std::to_string(fileType);
    }
}

// Commands that describe something this loader does not do; each would make
// the image run wrongly if it were skipped.
const char* unsupportedCommand(uint32_t command) {
    // Each text completes the message "the image needs ..." in readCommand().
    switch (command) {
    case kLcSegment: return "a 32-bit segment (LC_SEGMENT)";
    case kLcThread:
    case kLcUnixThread:
    case kLcMain: return "a program entry point (LC_MAIN/LC_UNIXTHREAD)";
    case kLcLoadFvmlib:
    case kLcIdFvmlib: return "a fixed virtual memory library (LC_LOADFVMLIB)";
    case kLcLoadDylinker: return "a dynamic linker of its own (LC_LOAD_DYLINKER)";
    case kLcDyldEnvironment: return "dynamic linker settings (LC_DYLD_ENVIRONMENT)";
    case kLcPreboundDylib: return "prebinding (LC_PREBOUND_DYLIB)";
    case kLcRoutines:
    case kLcRoutines64: return "an initialization routine (LC_ROUTINES_64)";
    // This kind and the lazy and upward ones below also take up a library ordinal, so skipping one
    // would shift the numbers the binds use.
    case kLcReexportDylib: return "a re-exported library (LC_REEXPORT_DYLIB)";
    case kLcLazyLoadDylib: return "a lazily loaded library (LC_LAZY_LOAD_DYLIB)";
    case kLcLoadUpwardDylib: return "an upward library (LC_LOAD_UPWARD_DYLIB)";
    // These replace the opcode streams with another encoding, so an image that uses them has no
    // rebase and bind opcodes to decode.
    case kLcDyldChainedFixups: return "chained fixups (LC_DYLD_CHAINED_FIXUPS)";
    // Null means no objection here; readCommand() still decides whether the command is read,
    // skipped or refused.
    default: return nullptr;
    }
}

// Commands that only inform tools (symbols, signatures, versions, hints).
bool ignorableCommand(uint32_t command) {
    // Changes the outcome just for commands that carry the kLcReqDyld bit, such as LC_RPATH; the
    // rest would be skipped by readCommand() without being listed.
    switch (command) {
    case kLcSymtab:
    case kLcSymseg:
    case kLcIdent:
    case kLcFvmfile:
    case kLcPrepage:
    case kLcIdDylib:
    case kLcIdDylinker:
    case kLcSubFramework:
    case kLcSubUmbrella:
    case kLcSubClient:
    case kLcSubLibrary:
    case kLcTwolevelHints:
    case kLcPrebindCksum:
    case kLcUuid:
    case kLcRpath:
    case kLcCodeSignature:
    case kLcSegmentSplitInfo:
    case kLcVersionMinMacosx:
    case kLcVersionMinIphoneos:
    case kLcVersionMinTvos:
    case kLcVersionMinWatchos:
    case kLcFunctionStarts:
    case kLcDataInCode:
    case kLcSourceVersion:
    case kLcDylibCodeSignDrs:
    case kLcLinkerOption:
    case kLcLinkerOptimizationHint:
    case kLcNote:
    case kLcBuildVersion: return true;
    default: return false;
    }
}

// Section types whose contents the loader would have to act on.
const char* unsupportedSectionType(uint32_t type) {
    switch (type) {
    case kSectionModInitFuncPointers: return "static initializers";
    case kSectionModTermFuncPointers: return "static terminators";
    case kSectionInterposing: return "function interposing";
    case kSectionThreadLocalRegular:
    case kSectionThreadLocalZerofill:
    case kSectionThreadLocalVariables:
    case kSectionThreadLocalVariablePointers:
    case kSectionThreadLocalInitFunctionPointers: return "thread-local variables";
    // Known types not listed above pass as ordinary contents, while numbers beyond the known range
    // are refused, since their meaning cannot be judged.
    default: return type > kSectionLastKnownType ? "an unknown section type" : nullptr;
    }
}

// Reads one file once: the flags below and the layout build up over the commands and are not
// reset. The file, layout and error string belong to the caller and must outlive it.
class LayoutReader {
public:
    LayoutReader(std::span<const uint8_t> file, uint32_t cpuType, ImageLayout& layout, std::string& error)
        : file_(file), cpuType_(cpuType), layout_(layout), error_(error) {}

    bool read() {
        MachHeader64 header;
        if (!readHeader(header)) return false;
        uint64_t offset = sizeof(MachHeader64);
        // Lies within the file, because readHeader() has compared commandsSize with the bytes
        // after the header.
        const uint64_t end = offset + header.commandsSize;
        for (uint32_t i = 0; i < header.commandCount; ++i) {
            LoadCommand command;
            // `offset` cannot pass `end`, since each step is limited to the bytes left, so the
            // subtraction does not wrap.
            if (end - offset < sizeof command || !readRecord(file_, offset, command))
                return fail("load command " + std::to_string(i) + " runs past the load commands");
            // The minimum size makes every step advance; a size of 0 would read the same command
            // again. Multiples of 8 are the rule for 64-bit images.
            if (command.size < sizeof command || command.size % 8 != 0 || command.size > end - offset)
                return fail("load command " + std::to_string(i) + " has a bad size " +
                            std::to_string(command.size));
            // Each reader gets just the bytes of its own command, so its bounds checks cannot
            // reach into the next one.
            if (!readCommand(command.command, file_.subspan(offset, command.size))) return false;
            offset += command.size;
        }
        return finish();
    }

private:
    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    bool readHeader(MachHeader64& header) {
        uint32_t magic = 0;
        // The magic is read alone first, so that a short file of another kind is named for what it
        // is and not called truncated.
        if (!readRecord(file_, 0, magic)) return fail("truncated: too short for a Mach-O header");
        // The value is read in this machine's byte order, so a file of the opposite order shows
        // the swapped constants.
        switch (magic) {
        case kMagic64: break;
        case kMagic32: return fail("a 32-bit Mach-O file; only 64-bit images can be loaded");
        case kCigam64:
        case kCigam32: return fail("a big-endian Mach-O file; only little-endian images can be loaded");
        case kFatMagic:
        case kFatMagic64: return fail("a universal file where a single Mach-O image was expected");
        default: return fail("not a Mach-O file (magic " + hex(magic) + ")");
        }
        if (!readRecord(file_, 0, header)) return fail("truncated: the Mach-O header is cut short");
        const std::string cpu = cpuName(header.cpuType, header.cpuSubtype);
        if (header.cpuType != cpuType_)
            return fail("CPU type " + cpu + " (" + hex(header.cpuType) + ") is not " + cpuName(cpuType_) +
                        (cpuType_ == kProcessCpuType ? ", which this process runs" : ""));
        // The subtype's upper bits hold feature flags, so they are masked off before comparing.
        if (header.cpuType == kCpuTypeArm64 && (header.cpuSubtype & kCpuSubtypeMask) == kCpuSubtypeArm64E)
            return fail("an arm64e image, whose signed pointers only Apple's dyld can fix up");
        if (header.fileType != kFileBundle && header.fileType != kFileDylib)
            return fail("a Mach-O " + fileTypeName(header.fileType) + "; only bundles and dylibs can be loaded");
        if (header.flags & kFlagHasTlvDescriptors) return fail("the image uses thread-local variables");
        // The header has been read in full, so the file is at least that long and the subtraction
        // cannot wrap.
        if (file_.size() - sizeof(MachHeader64) < header.commandsSize)
            return fail("truncated: the load commands run past the end of the file");
        layout_.fileType = header.fileType;
        return true;
    }

    bool readCommand(uint32_t command, std::span<const uint8_t> bytes) {
        // Comes first, so a command the loader cannot honour is refused whether or not it carries
        // the kLcReqDyld bit.
        if (const char* what = unsupportedCommand(command)) return fail("the image needs " + std::string(what));
        switch (command) {
        case kLcSegment64: return readSegment(bytes);
        case kLcDyldInfo:
        case kLcDyldInfoOnly: return readDyldInfo(bytes);
        case kLcLoadDylib:
        // A weak library is recorded like a required one, so finish() refuses the image if it
        // cannot be provided.
        case kLcLoadWeakDylib: return readLibrary(bytes);
        case kLcDyldExportsTrie: return readExportsTrie(bytes);
        case kLcDysymtab: return readDysymtab(bytes);
        case kLcEncryptionInfo:
        case kLcEncryptionInfo64: return readEncryptionInfo(bytes);
        default: break;
        }
        // The kLcReqDyld bit marks commands a loader must understand; an unknown command without
        // it may be skipped.
        if (ignorableCommand(command) || !(command & kLcReqDyld)) return true;
        return fail("the image needs load command " + hex(command) + ", which the loader does not know");
    }

    // Checks the segment and its sections in full before storing it, so every entry in the layout
    // has passed these tests. Sections are checked but not kept.
    bool readSegment(std::span<const uint8_t> bytes) {
        SegmentCommand64 command;
        if (!readRecord(bytes, 0, command)) return fail("a segment command is cut short");
        Segment segment{fixedName(command.name), command.vmAddress, command.vmSize,
                        command.fileOffset,      command.fileSize,  command.initProtection};
        // Built before the segment is stored, so an unnamed one is called by the index it is about
        // to get.
        const std::string label =
            "segment " + (segment.name.empty() ? "#" + std::to_string(layout_.segments.size()) : segment.name);
        // Dividing avoids a product that could overflow. A segment command is 72 bytes and a
        // section 80, so a command of 232 bytes has room for (232 - 72) / 80 = 2.
        if (command.sectionCount > (bytes.size() - sizeof command) / sizeof(Section64))
            return fail(label + " lists more sections than its command holds");
        // Memory may be larger than the file data, as with zero-filled variables, but not smaller.
        if (segment.fileSize > segment.vmSize) return fail(label + " holds more file data than memory");
        if (!fitsInFile(segment.fileOffset, segment.fileSize, file_.size()))
            return fail("truncated: " + label + " runs past the end of the file");
        // finish() relies on this: its overlap test adds address and size and would go wrong if
        // the sum wrapped.
        if (segment.vmAddress + segment.vmSize < segment.vmAddress)
            return fail(label + " wraps around the address space");
        for (uint32_t i = 0; i < command.sectionCount; ++i) {
            Section64 section;
            // The result can be ignored, as the count check above guarantees that the record fits.
            readRecord(bytes, sizeof command + uint64_t(i) * sizeof section, section);
            const std::string name = fixedName(section.segmentName) + "," + fixedName(section.name);
            // The size test comes before the last subtraction and keeps it from wrapping. In a
            // segment at 0x1000 of size 0x1000, a section at 0x1F00 of size 0x100 fits exactly
            // (0xF00 against 0xF00); one of size 0x101 is refused (0xF00 against 0xEFF).
            if (section.address < segment.vmAddress || section.size > segment.vmSize ||
                section.address - segment.vmAddress > segment.vmSize - section.size)
                return fail("section " + name + " lies outside its segment");
            // An empty section of an unsupported type is let through, as it holds nothing to act
            // on.
            if (const char* what = unsupportedSectionType(section.flags & kSectionTypeMask);
                what && section.size != 0)
                return fail("section " + name + " holds " + what + ", which the loader does not support");
        }
        // The position in this list is the segment number that the fixup opcodes use, so file
        // order must be kept.
        layout_.segments.push_back(std::move(segment));
        return true;
    }

    // Stores the range only after checking it, so later readers can slice the file by it. An empty
    // range at offset 0, as for an absent table, passes.
    bool readRange(uint32_t offset, uint32_t size, FileRange& range, const char* what) {
        if (!fitsInFile(offset, size, file_.size()))
            return fail(std::string("truncated: the ") + what + " runs past the end of the file");
        range = {offset, size};
        return true;
    }

    bool readDyldInfo(std::span<const uint8_t> bytes) {
        DyldInfoCommand command;
        if (!readRecord(bytes, 0, command)) return fail("the LC_DYLD_INFO command is cut short");
        haveDyldInfo_ = true;
        // The chain stops at the first bad range. An export trie from a command of its own wins in
        // either order: if it came earlier the one here is skipped, and if it comes later
        // readExportsTrie() overwrites it.
        return readRange(command.rebaseOffset, command.rebaseSize, layout_.rebase, "rebase information") &&
               readRange(command.bindOffset, command.bindSize, layout_.bind, "bind information") &&
               readRange(command.weakBindOffset, command.weakBindSize, layout_.weakBind,
                         "weak bind information") &&
               readRange(command.lazyBindOffset, command.lazyBindSize, layout_.lazyBind,
                         "lazy bind information") &&
               (haveExportsTrie_ ||
                readRange(command.exportOffset, command.exportSize, layout_.exportTrie, "export trie"));
    }

    bool readExportsTrie(std::span<const uint8_t> bytes) {
        LinkeditDataCommand command;
        if (!readRecord(bytes, 0, command)) return fail("the LC_DYLD_EXPORTS_TRIE command is cut short");
        haveExportsTrie_ = true;
        return readRange(command.dataOffset, command.dataSize, layout_.exportTrie, "export trie");
    }

    bool readLibrary(std::span<const uint8_t> bytes) {
        DylibCommand command;
        // The name offset counts from the start of the command, so it is compared with the
        // command's size and not the file's.
        if (!readRecord(bytes, 0, command) || command.nameOffset >= bytes.size())
            return fail("a library command is cut short");
        const auto* name = reinterpret_cast<const char*>(bytes.data()) + command.nameOffset;
        // The order gives the bind ordinals: ordinal 1 is the first entry, at index 0. The length
        // is bounded because a name may run to the end of the command without a terminator.
        layout_.libraries.emplace_back(name, strnlen(name, bytes.size() - command.nameOffset));
        return true;
    }

    // The symbol table indices are not used; the command is read just to refuse relocations that
    // the dyld opcodes do not cover.
    bool readDysymtab(std::span<const uint8_t> bytes) {
        DysymtabCommand command;
        if (!readRecord(bytes, 0, command)) return fail("the LC_DYSYMTAB command is cut short");
        if (command.externalRelocationCount != 0 || command.localRelocationCount != 0)
            return fail("the image carries classic relocation entries instead of dyld information");
        return true;
    }

    bool readEncryptionInfo(std::span<const uint8_t> bytes) {
        // Cleared first, because the copy below leaves out the pad.
        EncryptionInfoCommand64 command{};
        // The 32-bit form is the same record without the trailing pad.
        if (bytes.size() < offsetof(EncryptionInfoCommand64, pad))
            return fail("an encryption command is cut short");
        std::memcpy(&command, bytes.data(), offsetof(EncryptionInfoCommand64, pad));
        // 0 means the contents are stored in the clear, so a command with that value does no harm.
        if (command.cryptId != 0) return fail("the image is encrypted");
        return true;
    }

    // Holds the checks that have to wait for the last command, since load commands may come in any
    // order.
    bool finish() {
        if (layout_.segments.empty()) return fail("the image has no segments");
        // An exports trie command alone does not satisfy this, as it brings no rebase or bind
        // tables.
        if (!haveDyldInfo_) return fail("the image has no dyld information (LC_DYLD_INFO)");
        for (size_t i = 0; i < layout_.segments.size(); ++i)
            for (size_t j = i + 1; j < layout_.segments.size(); ++j) {
                const Segment& a = layout_.segments[i];
                const Segment& b = layout_.segments[j];
                // Ranges exclude their end, so segments may touch: one covering 0 to 0x4000 does
                // not overlap one starting at 0x4000. Empty segments occupy nothing and are left
                // out.
                if (a.vmSize && b.vmSize && a.vmAddress < b.vmAddress + b.vmSize &&
                    b.vmAddress < a.vmAddress + a.vmSize)
                    return fail("segments " + a.name + " and " + b.name + " overlap");
            }
        for (const std::string& library : layout_.libraries)
            if (!libraryProvided(library))
                return fail("the image links " + library + "; only " + kSystemLibrary +
                            " and the CoreFoundation and AudioToolbox frameworks can be provided");
        return true;
    }

    std::span<const uint8_t> file_;
    uint32_t cpuType_;
    ImageLayout& layout_;
    std::string& error_;
    // Set by readDyldInfo() and required by finish().
    bool haveDyldInfo_ = false;
    // Tells readDyldInfo() to leave an export trie that is already recorded alone.
    bool haveExportsTrie_ = false;
};

}  // namespace

bool readImageLayout(std::span<const uint8_t> file, ImageLayout& layout, std::string& error, uint32_t cpuType) {
    // Clears whatever an earlier call left, since the reader appends to the lists. `error` is
    // written only on failure, so the return value is what tells the outcome.
    layout = ImageLayout{};
    return LayoutReader(file, cpuType, layout, error).read();
}

}  // namespace host::macho
