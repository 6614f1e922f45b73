#pragma once
// The parts of the Mach-O file format the loader reads: little-endian images
// for x86-64 and arm64, and the big-endian header of a universal file that
// holds several of them. Values are those of Apple's <mach-o/loader.h>,
// <mach-o/fat.h> and <mach-o/nlist.h>; the records are read with memcpy, so
// they carry no alignment assumption.

#include <cstddef>
#include <cstdint>

namespace host::macho {

// File magic numbers (first four bytes, read little-endian).
inline constexpr uint32_t kMagic64 = 0xFEEDFACFu;
inline constexpr uint32_t kMagic32 = 0xFEEDFACEu;
// The Cigam values are the ordinary magics with their bytes reversed, which is what a
// little-endian read of a big-endian file yields.
inline constexpr uint32_t kCigam64 = 0xCFFAEDFEu;   // a big-endian 64-bit file
inline constexpr uint32_t kCigam32 = 0xCEFAEDFEu;   // a big-endian 32-bit file
inline constexpr uint32_t kFatMagic = 0xBEBAFECAu;  // universal file, CA FE BA BE on disk
inline constexpr uint32_t kFatMagic64 = 0xBFBAFECAu;

// CPU types.
inline constexpr uint32_t kCpuArchAbi64 = 0x01000000u;
inline constexpr uint32_t kCpuTypeX86 = 7;
// The 64-bit variant is the base type with the ABI bit added, here 0x01000007, so a header field
// must be compared with the whole value.
inline constexpr uint32_t kCpuTypeX86_64 = kCpuTypeX86 | kCpuArchAbi64;
inline constexpr uint32_t kCpuTypeArm = 12;
inline constexpr uint32_t kCpuTypeArm64 = kCpuTypeArm | kCpuArchAbi64;
inline constexpr uint32_t kCpuTypePowerPc = 18;
inline constexpr uint32_t kCpuTypePowerPc64 = kCpuTypePowerPc | kCpuArchAbi64;

// CPU subtypes: the low 24 bits name the variant, the high byte holds
// capability bits. arm64e signs its pointers, which only Apple's dyld can fix up.
inline constexpr uint32_t kCpuSubtypeMask = 0x00FFFFFFu;
inline constexpr uint32_t kCpuSubtypeArm64E = 2;

// File types.
inline constexpr uint32_t kFileObject = 0x1;
inline constexpr uint32_t kFileExecute = 0x2;
inline constexpr uint32_t kFileDylib = 0x6;
inline constexpr uint32_t kFileBundle = 0x8;

// Header flags.
inline constexpr uint32_t kFlagHasTlvDescriptors = 0x00800000u;

// Load commands. kLcReqDyld marks commands a loader must understand.
inline constexpr uint32_t kLcReqDyld = 0x80000000u;
inline constexpr uint32_t kLcSegment = 0x01;
inline constexpr uint32_t kLcSymtab = 0x02;
inline constexpr uint32_t kLcSymseg = 0x03;
inline constexpr uint32_t kLcThread = 0x04;
inline constexpr uint32_t kLcUnixThread = 0x05;
inline constexpr uint32_t kLcLoadFvmlib = 0x06;
inline constexpr uint32_t kLcIdFvmlib = 0x07;
inline constexpr uint32_t kLcIdent = 0x08;
inline constexpr uint32_t kLcFvmfile = 0x09;
inline constexpr uint32_t kLcPrepage = 0x0A;
inline constexpr uint32_t kLcDysymtab = 0x0B;
inline constexpr uint32_t kLcLoadDylib = 0x0C;
inline constexpr uint32_t kLcIdDylib = 0x0D;
inline constexpr uint32_t kLcLoadDylinker = 0x0E;
inline constexpr uint32_t kLcIdDylinker = 0x0F;
inline constexpr uint32_t kLcPreboundDylib = 0x10;
inline constexpr uint32_t kLcRoutines = 0x11;
inline constexpr uint32_t kLcSubFramework = 0x12;
inline constexpr uint32_t kLcSubUmbrella = 0x13;
inline constexpr uint32_t kLcSubClient = 0x14;
inline constexpr uint32_t kLcSubLibrary = 0x15;
inline constexpr uint32_t kLcTwolevelHints = 0x16;
inline constexpr uint32_t kLcPrebindCksum = 0x17;
// The marker bit belongs to the command number: the file holds 0x80000018 here, and a comparison
// with plain 0x18 would not match.
inline constexpr uint32_t kLcLoadWeakDylib = 0x18 | kLcReqDyld;
inline constexpr uint32_t kLcSegment64 = 0x19;
inline constexpr uint32_t kLcRoutines64 = 0x1A;
inline constexpr uint32_t kLcUuid = 0x1B;
inline constexpr uint32_t kLcRpath = 0x1C | kLcReqDyld;
inline constexpr uint32_t kLcCodeSignature = 0x1D;
inline constexpr uint32_t kLcSegmentSplitInfo = 0x1E;
inline constexpr uint32_t kLcReexportDylib = 0x1F | kLcReqDyld;
inline constexpr uint32_t kLcLazyLoadDylib = 0x20;
inline constexpr uint32_t kLcEncryptionInfo = 0x21;
inline constexpr uint32_t kLcDyldInfo = 0x22;
// Same record as kLcDyldInfo, DyldInfoCommand; the two numbers differ only in the must-understand
// bit.
inline constexpr uint32_t kLcDyldInfoOnly = 0x22 | kLcReqDyld;
inline constexpr uint32_t kLcLoadUpwardDylib = 0x23 | kLcReqDyld;
inline constexpr uint32_t kLcVersionMinMacosx = 0x24;
inline constexpr uint32_t kLcVersionMinIphoneos = 0x25;
inline constexpr uint32_t kLcFunctionStarts = 0x26;
inline constexpr uint32_t kLcDyldEnvironment = 0x27;
inline constexpr uint32_t kLcMain = 0x28 | kLcReqDyld;
inline constexpr uint32_t kLcDataInCode = 0x29;
inline constexpr uint32_t kLcSourceVersion = 0x2A;
inline constexpr uint32_t kLcDylibCodeSignDrs = 0x2B;
inline constexpr uint32_t kLcEncryptionInfo64 = 0x2C;
inline constexpr uint32_t kLcLinkerOption = 0x2D;
inline constexpr uint32_t kLcLinkerOptimizationHint = 0x2E;
inline constexpr uint32_t kLcVersionMinTvos = 0x2F;
inline constexpr uint32_t kLcVersionMinWatchos = 0x30;
inline constexpr uint32_t kLcNote = 0x31;
inline constexpr uint32_t kLcBuildVersion = 0x32;
inline constexpr uint32_t kLcDyldExportsTrie = 0x33 | kLcReqDyld;
inline constexpr uint32_t kLcDyldChainedFixups = 0x34 | kLcReqDyld;

// Memory protection of a segment.
inline constexpr uint32_t kProtRead = 0x1;
inline constexpr uint32_t kProtWrite = 0x2;
inline constexpr uint32_t kProtExecute = 0x4;

// Section types: the low byte of a section's flags.
inline constexpr uint32_t kSectionTypeMask = 0x000000FFu;
// Types are consecutive numbers, not bits, so mask the flags and compare for equality: testing
// 0x09 with & would also match 0x01.
inline constexpr uint32_t kSectionZerofill = 0x01;
inline constexpr uint32_t kSectionModInitFuncPointers = 0x09;
inline constexpr uint32_t kSectionModTermFuncPointers = 0x0A;
inline constexpr uint32_t kSectionGbZerofill = 0x0C;
inline constexpr uint32_t kSectionInterposing = 0x0D;
inline constexpr uint32_t kSectionThreadLocalRegular = 0x11;
inline constexpr uint32_t kSectionThreadLocalZerofill = 0x12;
inline constexpr uint32_t kSectionThreadLocalVariables = 0x13;
inline constexpr uint32_t kSectionThreadLocalVariablePointers = 0x14;
inline constexpr uint32_t kSectionThreadLocalInitFunctionPointers = 0x15;
// Equals the highest type listed above; raise it when adding a later type.
inline constexpr uint32_t kSectionLastKnownType = 0x15;

// Rebase opcode stream: an opcode in the high nibble, an immediate in the low.
inline constexpr uint8_t kOpcodeMask = 0xF0;
// Byte 0x53 splits into opcode 0x50 and immediate 3, so it means three rebases in a row.
inline constexpr uint8_t kImmediateMask = 0x0F;
inline constexpr uint8_t kRebaseTypePointer = 1;
inline constexpr uint8_t kRebaseDone = 0x00;
inline constexpr uint8_t kRebaseSetTypeImm = 0x10;
// The immediate is the segment's index in load-command order; the offset within that segment
// follows as a ULEB128 number.
inline constexpr uint8_t kRebaseSetSegmentAndOffsetUleb = 0x20;
inline constexpr uint8_t kRebaseAddAddrUleb = 0x30;
// The immediate counts pointers, not bytes: 0x42 moves the address on by 2 * 8 = 16.
inline constexpr uint8_t kRebaseAddAddrImmScaled = 0x40;
inline constexpr uint8_t kRebaseDoRebaseImmTimes = 0x50;
inline constexpr uint8_t kRebaseDoRebaseUlebTimes = 0x60;
// Rebases one pointer, then moves on by the pointer's 8 bytes plus the ULEB128 that follows.
inline constexpr uint8_t kRebaseDoRebaseAddAddrUleb = 0x70;
// Two ULEB128 numbers follow, the count and then the skip; each rebase advances by skip + 8 bytes.
inline constexpr uint8_t kRebaseDoRebaseUlebTimesSkippingUleb = 0x80;

// Bind opcode streams (regular, weak and lazy tables share them).
inline constexpr uint8_t kBindTypePointer = 1;
// Ordinals above zero index the linked libraries from 1, so these zero and negative values cannot
// collide with them. Keep the type signed, or the comparisons with -1 and -2 break.
inline constexpr int64_t kBindSpecialDylibSelf = 0;
inline constexpr int64_t kBindSpecialDylibMainExecutable = -1;
inline constexpr int64_t kBindSpecialDylibFlatLookup = -2;
inline constexpr uint8_t kBindSymbolFlagsWeakImport = 0x1;
inline constexpr uint8_t kBindSymbolFlagsNonWeakDefinition = 0x8;
// In the lazy table this byte also closes each single entry, so it does not mark the end of that
// stream.
inline constexpr uint8_t kBindDone = 0x00;
// Holds ordinals up to 15 in the immediate; larger ones need the ULEB128 form below.
inline constexpr uint8_t kBindSetDylibOrdinalImm = 0x10;
inline constexpr uint8_t kBindSetDylibOrdinalUleb = 0x20;
// The immediate is a sign-extended nibble: 0x3E carries 0xE, which becomes -2, the flat lookup.
inline constexpr uint8_t kBindSetDylibSpecialImm = 0x30;
// The symbol flags sit in the immediate, and the name follows as a null-terminated string.
inline constexpr uint8_t kBindSetSymbolTrailingFlagsImm = 0x40;
inline constexpr uint8_t kBindSetTypeImm = 0x50;
inline constexpr uint8_t kBindSetAddendSleb = 0x60;
inline constexpr uint8_t kBindSetSegmentAndOffsetUleb = 0x70;
inline constexpr uint8_t kBindAddAddrUleb = 0x80;
inline constexpr uint8_t kBindDoBind = 0x90;
inline constexpr uint8_t kBindDoBindAddAddrUleb = 0xA0;
// Binds, then advances by the pointer itself plus the scaled immediate: 0xB2 moves on 8 + 2 * 8 =
// 24 bytes.
inline constexpr uint8_t kBindDoBindAddAddrImmScaled = 0xB0;
inline constexpr uint8_t kBindDoBindUlebTimesSkippingUleb = 0xC0;

// Export trie terminal flags.
inline constexpr uint64_t kExportKindMask = 0x03;
// Being zero, this kind cannot be tested as a bit; apply kExportKindMask first and compare.
inline constexpr uint64_t kExportKindRegular = 0x00;
inline constexpr uint64_t kExportKindThreadLocal = 0x01;
inline constexpr uint64_t kExportKindAbsolute = 0x02;
inline constexpr uint64_t kExportWeakDefinition = 0x04;
// A re-export entry holds a library ordinal and a name in place of an address.
inline constexpr uint64_t kExportReexport = 0x08;
// Such an entry holds two offsets, the stub's and the resolver's, instead of one address.
inline constexpr uint64_t kExportStubAndResolver = 0x10;

// The universal file's header and its table of slices, all big-endian.
struct FatHeader {
    uint32_t magic;
    uint32_t sliceCount;
};

struct FatArch {
    uint32_t cpuType;
    uint32_t cpuSubtype;
    uint32_t offset;
    uint32_t size;
    uint32_t alignment;  // a power of two, given as its exponent
};

struct FatArch64 {
    uint32_t cpuType;
    uint32_t cpuSubtype;
    uint64_t offset;
    uint64_t size;
    uint32_t alignment;
    uint32_t reserved;
};

// The load commands follow directly after these 32 bytes and take up commandsSize bytes in all.
struct MachHeader64 {
    uint32_t magic;
    uint32_t cpuType;
    uint32_t cpuSubtype;
    uint32_t fileType;
    uint32_t commandCount;
    uint32_t commandsSize;
    uint32_t flags;
    uint32_t reserved;
};

// The common start of every load command: read this first to learn the kind, then step by size,
// which counts these 8 bytes too.
struct LoadCommand {
    uint32_t command;
    uint32_t size;
};

// Followed within the same command by sectionCount Section64 records, so two sections need a size
// of at least 72 + 2 * 80 = 232.
struct SegmentCommand64 {
    uint32_t command;
    uint32_t size;
    // Padded with zeros, but a name of exactly 16 characters has no terminator, so it must not be
    // read as a C string.
    char name[16];
    uint64_t vmAddress;
    uint64_t vmSize;
    uint64_t fileOffset;
    // May be smaller than vmSize; the rest of the segment is zero-filled memory.
    uint64_t fileSize;
    uint32_t maxProtection;
    uint32_t initProtection;
    uint32_t sectionCount;
    uint32_t flags;
};

struct Section64 {
    char name[16];
    char segmentName[16];
    uint64_t address;
    uint64_t size;
    uint32_t fileOffset;
    // An exponent of two: 4 means 16-byte alignment.
    uint32_t alignment;
    uint32_t relocationOffset;
    uint32_t relocationCount;
    // The low byte is the section type, the higher bits are attributes.
    uint32_t flags;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
};

// LC_DYLD_INFO and LC_DYLD_INFO_ONLY: file ranges of the opcode streams.
struct DyldInfoCommand {
    uint32_t command;
    uint32_t size;
    // Offsets here count from the start of the file, and a size of 0 means the stream is absent.
    uint32_t rebaseOffset;
    uint32_t rebaseSize;
    uint32_t bindOffset;
    uint32_t bindSize;
    uint32_t weakBindOffset;
    uint32_t weakBindSize;
    uint32_t lazyBindOffset;
    uint32_t lazyBindSize;
    uint32_t exportOffset;
    uint32_t exportSize;
};

// The library's name is a string stored after these fields, inside the command's size.
struct DylibCommand {
    uint32_t command;
    uint32_t size;
    uint32_t nameOffset;  // from the start of the command
    uint32_t timestamp;
    uint32_t currentVersion;
    uint32_t compatibilityVersion;
};

// A range of __LINKEDIT data (LC_DYLD_EXPORTS_TRIE, LC_FUNCTION_STARTS, ...).
struct LinkeditDataCommand {
    uint32_t command;
    uint32_t size;
    uint32_t dataOffset;
    uint32_t dataSize;
};

// Index and count pairs select runs in the symbol table; offset and count pairs locate tables in
// the file, counted in entries, not bytes.
struct DysymtabCommand {
    uint32_t command;
    uint32_t size;
    uint32_t localSymbolIndex;
    uint32_t localSymbolCount;
    uint32_t externalSymbolIndex;
    uint32_t externalSymbolCount;
    uint32_t undefinedSymbolIndex;
    uint32_t undefinedSymbolCount;
    uint32_t tocOffset;
    uint32_t tocCount;
    uint32_t moduleTableOffset;
    uint32_t moduleTableCount;
    uint32_t referencedSymbolOffset;
    uint32_t referencedSymbolCount;
    uint32_t indirectSymbolOffset;
    uint32_t indirectSymbolCount;
    uint32_t externalRelocationOffset;
    uint32_t externalRelocationCount;
    uint32_t localRelocationOffset;
    uint32_t localRelocationCount;
};

struct EncryptionInfoCommand64 {
    uint32_t command;
    uint32_t size;
    uint32_t cryptOffset;
    uint32_t cryptSize;
    // Zero means the range is not encrypted.
    uint32_t cryptId;
    uint32_t pad;
};

static_assert(sizeof(FatHeader) == 8);
static_assert(sizeof(FatArch) == 20);
static_assert(sizeof(FatArch64) == 32);
static_assert(offsetof(FatArch64, alignment) == 24);
static_assert(sizeof(MachHeader64) == 32);
static_assert(sizeof(LoadCommand) == 8);
static_assert(sizeof(SegmentCommand64) == 72);
static_assert(offsetof(SegmentCommand64, vmAddress) == 24);
static_assert(offsetof(SegmentCommand64, initProtection) == 60);
static_assert(sizeof(Section64) == 80);
static_assert(offsetof(Section64, flags) == 64);
static_assert(sizeof(DyldInfoCommand) == 48);
static_assert(sizeof(DylibCommand) == 24);
static_assert(sizeof(LinkeditDataCommand) == 16);
static_assert(sizeof(DysymtabCommand) == 80);
static_assert(offsetof(DysymtabCommand, externalRelocationCount) == 68);
static_assert(sizeof(EncryptionInfoCommand64) == 24);

}  // namespace host::macho
