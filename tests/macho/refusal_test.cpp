// Damaged or unsupported variants of the fixture, of its image for this
// process and of the universal file around it: each must be refused with a
// reason that names the problem, never loaded half-way or crashed on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/macho/image_layout.h"
#include "host/macho/macho_format.h"
#include "host/macho/macho_loader.h"
#include "host/macho/universal.h"
#include "macho_test_support.h"
#include "tests/support/seed.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace host::macho;
using Bytes = std::vector<uint8_t>;

uint32_t read32(const Bytes& bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, &bytes.at(at + 3) - 3, sizeof value);
    return value;
}

void write32(Bytes& bytes, size_t at, uint32_t value) { std::memcpy(&bytes.at(at + 3) - 3, &value, sizeof value); }

void write64(Bytes& bytes, size_t at, uint64_t value) { std::memcpy(&bytes.at(at + 7) - 7, &value, sizeof value); }

uint64_t read64(const Bytes& bytes, size_t at) {
    uint64_t value;
    std::memcpy(&value, &bytes.at(at + 7) - 7, sizeof value);
    return value;
}

// The file offset of the first load command `command`.
size_t commandAt(const Bytes& bytes, uint32_t command) {
    size_t at = sizeof(MachHeader64);
    for (uint32_t i = 0; i < read32(bytes, offsetof(MachHeader64, commandCount)); ++i) {
        if (read32(bytes, at) == command) return at;
        at += read32(bytes, at + 4);
    }
    throw std::runtime_error("no such load command");
}

size_t segmentAt(const Bytes& bytes, const char* name) {
    size_t at = sizeof(MachHeader64);
    for (uint32_t i = 0; i < read32(bytes, offsetof(MachHeader64, commandCount)); ++i) {
        if (read32(bytes, at) == kLcSegment64 &&
            std::strncmp(reinterpret_cast<const char*>(&bytes[at + 8]), name, 16) == 0)
            return at;
        at += read32(bytes, at + 4);
    }
    throw std::runtime_error("no such segment");
}

size_t sectionAt(const Bytes& bytes, const char* segment, const char* name) {
    const size_t command = segmentAt(bytes, segment);
    for (uint32_t i = 0; i < read32(bytes, command + offsetof(SegmentCommand64, sectionCount)); ++i) {
        const size_t at = command + sizeof(SegmentCommand64) + i * sizeof(Section64);
        if (std::strncmp(reinterpret_cast<const char*>(&bytes[at]), name, 16) == 0) return at;
    }
    throw std::runtime_error("no such section");
}

size_t find(const Bytes& bytes, std::string_view text) {
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    if (at == bytes.end()) throw std::runtime_error("no such text");
    return size_t(at - bytes.begin());
}

FileRange lazyBindRange(const Bytes& bytes) {
    const size_t info = commandAt(bytes, kLcDyldInfoOnly);
    return {read32(bytes, info + offsetof(DyldInfoCommand, lazyBindOffset)),
            read32(bytes, info + offsetof(DyldInfoCommand, lazyBindSize))};
}

// This process's processor, the other one the loader knows, and the refusal
// of an image for the other one.
#if defined(__x86_64__)
constexpr const char* kProcessCpu = "x86-64";
constexpr uint32_t kOtherCpuType = kCpuTypeArm64;
constexpr const char* kOtherCpuRefused = "CPU type arm64 (0x100000c) is not x86-64";
constexpr const char* kArm64eRefused = "CPU type arm64e (0x100000c) is not x86-64";
#else
constexpr const char* kProcessCpu = "arm64";
constexpr uint32_t kOtherCpuType = kCpuTypeX86_64;
constexpr const char* kOtherCpuRefused = "CPU type x86-64 (0x1000007) is not arm64";
constexpr const char* kArm64eRefused = "an arm64e image";
#endif

struct Refusal {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;  // part of the message; null when the variant still loads
};

class RefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, GivesTheReason) {
    if (macho_test::fixturePath().empty()) GTEST_SKIP() << "no macOS toolchain: the fixture bundle was not built";
    const Refusal& c = GetParam();
    Bytes bytes = macho_test::processImage(macho_test::fixturePath());
    c.damage(bytes);
    test_support::TempFolder scratch;
    const std::string path = (scratch.path() / c.name).string();
    macho_test::writeBytes(path, bytes);

    std::string error;
    std::unique_ptr<host::Library> library = host::openMachO(path, &error);
    if (!c.reason) {
        EXPECT_TRUE(library) << error;
        return;
    }
    EXPECT_FALSE(library);
    EXPECT_EQ(error.rfind("cannot load " + path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

void replaceUuidBy(Bytes& bytes, uint32_t command) { write32(bytes, commandAt(bytes, kLcUuid), command); }

INSTANTIATE_TEST_SUITE_P(
    Variants, RefusalTest,
    testing::Values(
        Refusal{"otherProcessor", [](Bytes& b) { write32(b, 4, kOtherCpuType); }, kOtherCpuRefused},
        Refusal{"arm64e",
                [](Bytes& b) {
                    write32(b, 4, kCpuTypeArm64);
                    write32(b, 8, kCpuSubtypeArm64E);
                },
                kArm64eRefused},
        Refusal{"i386", [](Bytes& b) { write32(b, 4, kCpuTypeX86); }, "CPU type i386"},
        Refusal{"thirtyTwoBit", [](Bytes& b) { write32(b, 0, kMagic32); }, "32-bit"},
        Refusal{"bigEndian", [](Bytes& b) { write32(b, 0, kCigam64); }, "big-endian"},
        Refusal{"elf",
                [](Bytes& b) {
                    std::memcpy(b.data(),
                                "\x7f"
                                "ELF",
                                4);
                },
                "not a Mach-O file"},
        Refusal{"executable", [](Bytes& b) { write32(b, 12, kFileExecute); }, "executable"},
        Refusal{"threadLocals", [](Bytes& b) { write32(b, 24, read32(b, 24) | kFlagHasTlvDescriptors); },
                "thread-local"},
        Refusal{"empty", [](Bytes& b) { b.clear(); }, "truncated"},
        Refusal{"cutInHeader", [](Bytes& b) { b.resize(20); }, "truncated"},
        Refusal{"cutInCommands", [](Bytes& b) { b.resize(sizeof(MachHeader64) + read32(b, 20) / 2); },
                "truncated"},
        Refusal{"cutInLinkedit", [](Bytes& b) { b.resize(b.size() - 16); }, "truncated"},
        Refusal{"chainedFixups", [](Bytes& b) { replaceUuidBy(b, kLcDyldChainedFixups); }, "chained fixups"},
        Refusal{"entryPoint", [](Bytes& b) { replaceUuidBy(b, kLcMain); }, "program entry point"},
        Refusal{"initRoutine", [](Bytes& b) { replaceUuidBy(b, kLcRoutines64); }, "initialization routine"},
        Refusal{"unknownRequired", [](Bytes& b) { replaceUuidBy(b, 0x80000077u); }, "load command 0x80000077"},
        // Without the must-understand bit a command is only information.
        Refusal{"unknownOptional", [](Bytes& b) { replaceUuidBy(b, 0x77); }, nullptr},
        Refusal{"oddCommandSize", [](Bytes& b) { write32(b, commandAt(b, kLcUuid) + 4, 12); }, "bad size 12"},
        Refusal{"noDyldInfo", [](Bytes& b) { write32(b, commandAt(b, kLcDyldInfoOnly), 0x77); },
                "no dyld information"},
        Refusal{"otherLibrary", [](Bytes& b) { b[find(b, "libSystem.B") + 10] = 'C'; },
                "links /usr/lib/libSystem.C.dylib; only /usr/lib/libSystem.B.dylib"},
        Refusal{"staticInitializers",
                [](Bytes& b) {
                    const size_t flags = sectionAt(b, "__DATA", "__data") + offsetof(Section64, flags);
                    write32(b, flags, (read32(b, flags) & ~kSectionTypeMask) | kSectionModInitFuncPointers);
                },
                "section __DATA,__data holds static initializers"},
        Refusal{"classicRelocations",
                [](Bytes& b) {
                    write32(b, commandAt(b, kLcDysymtab) + offsetof(DysymtabCommand, localRelocationCount), 1);
                },
                "classic relocation"},
        Refusal{"sectionOutsideSegment",
                [](Bytes& b) {
                    const size_t address = segmentAt(b, "__DATA") + offsetof(SegmentCommand64, vmAddress);
                    write64(b, address, read64(b, address) + 0x1000);
                },
                "lies outside its segment"},
        Refusal{"segmentPastFile",
                [](Bytes& b) {
                    const size_t segment = segmentAt(b, "__LINKEDIT");
                    for (size_t size : {offsetof(SegmentCommand64, vmSize), offsetof(SegmentCommand64, fileSize)})
                        write64(b, segment + size, read64(b, segment + size) + 4096);
                },
                "truncated: segment __LINKEDIT"},
        Refusal{"libraryOrdinal",
                [](Bytes& b) {
                    const FileRange lazy = lazyBindRange(b);
                    const auto ordinal = std::find(b.begin() + lazy.offset, b.begin() + lazy.offset + lazy.size,
                                                   uint8_t(kBindSetDylibOrdinalImm | 1));
                    *ordinal = kBindSetDylibOrdinalImm | 2;
                },
                "is bound to library 2, but the image links only 1"},
        Refusal{"lazyBindOpcode", [](Bytes& b) { b[lazyBindRange(b).offset] = 0xE0; },
                "lazy bind opcodes, byte 1: unknown opcode 0xE0"},
        Refusal{"exportTrie",
                [](Bytes& b) {
                    // The root's first edge now ends outside the trie.
                    write32(b, commandAt(b, kLcDyldInfoOnly) + offsetof(DyldInfoCommand, exportSize), 4);
                },
                "export trie"}),
    [](const auto& info) { return std::string(info.param.name); });

// The universal fixture's header and table of slices, big-endian on disk.
struct SliceEntry {
    size_t at;  // where the entry starts in the file
    uint32_t cpuType;
};

uint32_t readBig32(const Bytes& bytes, size_t at) { return __builtin_bswap32(read32(bytes, at)); }
void writeBig32(Bytes& bytes, size_t at, uint32_t value) { write32(bytes, at, __builtin_bswap32(value)); }

constexpr size_t kSliceCpuType = offsetof(FatArch, cpuType), kSliceCpuSubtype = offsetof(FatArch, cpuSubtype),
                 kSliceOffset = offsetof(FatArch, offset), kSliceSize = offsetof(FatArch, size),
                 kSliceAlignment = offsetof(FatArch, alignment);

// The entries of this process's slice and of the other one.
std::pair<size_t, size_t> ownAndOther(const Bytes& b) {
    if (readBig32(b, 4) != 2) throw std::runtime_error("the fixture holds two slices");
    const size_t first = sizeof(FatHeader), second = first + sizeof(FatArch);
    return readBig32(b, first + kSliceCpuType) == kProcessCpuType ? std::pair{first, second}
                                                                    : std::pair{second, first};
}

// Rewrites the narrow table as the 64-bit one, the slices where they were.
void widenTable(Bytes& b) {
    Bytes table(sizeof(FatHeader) + 2 * sizeof(FatArch64), 0);
    write32(table, 0, kFatMagic64);
    writeBig32(table, 4, 2);
    for (size_t i = 0; i < 2; ++i) {
        const size_t from = sizeof(FatHeader) + i * sizeof(FatArch), to = sizeof(FatHeader) + i * sizeof(FatArch64);
        writeBig32(table, to + offsetof(FatArch64, cpuType), readBig32(b, from + kSliceCpuType));
        writeBig32(table, to + offsetof(FatArch64, cpuSubtype), readBig32(b, from + kSliceCpuSubtype));
        write64(table, to + offsetof(FatArch64, offset), __builtin_bswap64(readBig32(b, from + kSliceOffset)));
        write64(table, to + offsetof(FatArch64, size), __builtin_bswap64(readBig32(b, from + kSliceSize)));
        writeBig32(table, to + offsetof(FatArch64, alignment), readBig32(b, from + kSliceAlignment));
    }
    std::copy(table.begin(), table.end(), b.begin());
}

class UniversalRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(UniversalRefusalTest, GivesTheReason) {
    if (macho_test::fixturePath().empty()) GTEST_SKIP() << "no macOS toolchain: the fixture bundle was not built";
    const Refusal& c = GetParam();
    Bytes bytes = macho_test::readBytes(macho_test::fixturePath());
    c.damage(bytes);
    test_support::TempFolder scratch;
    const std::string path = (scratch.path() / c.name).string();
    macho_test::writeBytes(path, bytes);

    std::string error;
    std::unique_ptr<host::Library> library = host::openMachO(path, &error);
    if (!c.reason) {
        ASSERT_TRUE(library) << error;
        EXPECT_TRUE(library->symbol("fixtureFormat"));
        return;
    }
    EXPECT_FALSE(library);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

const std::string noOwnSlice = std::string("a universal file without an ") + kProcessCpu + " slice (it holds ";
const std::string noOwnSliceLeft = noOwnSlice + (kProcessCpuType == kCpuTypeX86_64 ? "i386, arm64)" : "x86-64, arm)");
const std::string noSliceAtAll = noOwnSlice + "none)";
const std::string ownTwice = std::string("the universal file holds two ") + kProcessCpu + " slices";
const std::string ownPastEnd = std::string("truncated: the universal file's ") + kProcessCpu + " slice runs past";

INSTANTIATE_TEST_SUITE_P(
    Variants, UniversalRefusalTest,
    testing::Values(
        // Without damage each form loads this process's slice.
        Refusal{"asBuilt", [](Bytes&) {}, nullptr},
        Refusal{"wideTable", widenTable, nullptr},
        Refusal{"onlyTheOtherSlice",
                [](Bytes& b) {
                    // Each processor's 32-bit ancestor: neither is this process's.
                    const auto [own, other] = ownAndOther(b);
                    writeBig32(b, own + kSliceCpuType, kProcessCpuType == kCpuTypeX86_64 ? kCpuTypeX86 : kCpuTypeArm);
                },
                noOwnSliceLeft.c_str()},
        Refusal{"noSlices", [](Bytes& b) { writeBig32(b, 4, 0); }, noSliceAtAll.c_str()},
        Refusal{"countPastTheEnd", [](Bytes& b) { writeBig32(b, 4, 0xFFFFFFFFu); },
                "truncated: the universal file's table of slices"},
        Refusal{"headerCut", [](Bytes& b) { b.resize(6); }, "truncated: too short for a universal file's header"},
        Refusal{"tableCut", [](Bytes& b) { b.resize(sizeof(FatHeader) + sizeof(FatArch) + 4); },
                "truncated: the universal file's table of slices"},
        Refusal{"sliceSizePastTheEnd",
                [](Bytes& b) {
                    const auto [own, other] = ownAndOther(b);
                    writeBig32(b, own + kSliceSize, uint32_t(b.size()));
                },
                ownPastEnd.c_str()},
        Refusal{"sliceOverTheTable",
                [](Bytes& b) { writeBig32(b, ownAndOther(b).first + kSliceOffset, 0); },
                "slice overlaps the table of slices"},
        Refusal{"alignmentTooLarge",
                [](Bytes& b) { writeBig32(b, ownAndOther(b).first + kSliceAlignment, 16); },
                "slice is not aligned to 2^16 bytes"},
        Refusal{"sliceOffAlignment",
                [](Bytes& b) {
                    const size_t own = ownAndOther(b).first;
                    writeBig32(b, own + kSliceOffset, readBig32(b, own + kSliceOffset) - 8);
                },
                "slice is not aligned to 2^"},
        Refusal{"slicesOverlap",
                [](Bytes& b) {
                    // The earlier slice now reaches one byte into the later one.
                    auto [early, late] = ownAndOther(b);
                    if (readBig32(b, early + kSliceOffset) > readBig32(b, late + kSliceOffset)) std::swap(early, late);
                    writeBig32(b, early + kSliceSize,
                               readBig32(b, late + kSliceOffset) - readBig32(b, early + kSliceOffset) + 1);
                },
                "slices overlap"},
        Refusal{"twoSlicesForThisProcess",
                [](Bytes& b) {
                    const auto [own, other] = ownAndOther(b);
                    writeBig32(b, other + kSliceCpuType, kProcessCpuType);
                    writeBig32(b, other + kSliceCpuSubtype, readBig32(b, own + kSliceCpuSubtype));
                },
                ownTwice.c_str()},
        Refusal{"universalInsideASlice",
                [](Bytes& b) { write32(b, readBig32(b, ownAndOther(b).first + kSliceOffset), kFatMagic); },
                "a universal file where a single Mach-O image was expected"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Refusal, AnImportNothingProvidesIsNamed) {
    if (macho_test::missingImportFixturePath().empty())
        GTEST_SKIP() << "no macOS toolchain: the fixture was not built";
    std::string error;
    EXPECT_FALSE(host::openMachO(macho_test::missingImportFixturePath(), &error));
    EXPECT_NE(error.find("imports _emberdriveNowhere from the flat namespace, which the loader does not provide"),
              std::string::npos)
        << error;
}

}  // namespace

namespace {

// Loads `bytes` from a file and answers the error, empty when it loaded.
std::string loadError(const test_support::TempFolder& scratch, const Bytes& bytes) {
    const std::string path = (scratch.path() / "variant").string();
    macho_test::writeBytes(path, bytes);
    std::string error;
    std::unique_ptr<host::Library> library = host::openMachO(path, &error);
    if (library) return "";
    EXPECT_EQ(error.rfind("cannot load " + path + ": ", 0), 0u) << error;
    return error.empty() ? "(no reason given)" : error;
}

TEST(Refusal, EveryCutShortFileIsRefused) {
    if (macho_test::fixturePath().empty()) GTEST_SKIP() << "no macOS toolchain: the fixture bundle was not built";
    test_support::TempFolder scratch;
    // The last segment reaches the end of an image, and the last slice the
    // end of the universal file, so no prefix of either is whole.
    for (const Bytes& whole :
         {macho_test::processImage(macho_test::fixturePath()), macho_test::readBytes(macho_test::fixturePath())}) {
        for (size_t size = 0; size < whole.size(); size += size < 256 ? 1 : 97) {
            const std::string error = loadError(scratch, Bytes(whole.begin(), whole.begin() + ptrdiff_t(size)));
            EXPECT_NE(error.find("truncated"), std::string::npos) << size << ": " << error;
        }
    }
}

TEST(Refusal, RandomDamageToTheTablesNeverCrashes) {
    if (macho_test::fixturePath().empty()) GTEST_SKIP() << "no macOS toolchain: the fixture bundle was not built";
    const Bytes whole = macho_test::processImage(macho_test::fixturePath());
    const size_t info = commandAt(whole, kLcDyldInfoOnly);
    // From the rebase stream to the end of the export trie: what dyld reads.
    const size_t first = read32(whole, info + offsetof(DyldInfoCommand, rebaseOffset));
    const size_t last = read32(whole, info + offsetof(DyldInfoCommand, exportOffset)) +
                        read32(whole, info + offsetof(DyldInfoCommand, exportSize));
    const uint64_t seed = test_support::propertySeed();
    SCOPED_TRACE(test_support::seedNote(seed));
    std::mt19937_64 random(seed);
    test_support::TempFolder scratch;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = whole;
        // Half the rounds damage the load commands, half the dyld tables.
        const bool commands = round % 2 == 0;
        std::uniform_int_distribution<size_t> where(
            commands ? sizeof(MachHeader64) : first,
            commands ? sizeof(MachHeader64) + read32(whole, 20) - 1 : last - 1);
        for (int flips = 1 + round % 4; flips > 0; --flips) bytes[where(random)] ^= uint8_t(1 + random() % 255);
        if (!loadError(scratch, bytes).empty()) ++refused;
    }
    std::cout << "seed " << seed << ": " << refused << " of 300 damaged variants refused\n";
    EXPECT_GT(refused, 0);
}

}  // namespace
