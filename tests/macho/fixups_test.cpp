// The opcode streams by hand, one row per opcode form and per way a stream
// can be broken. The fixture and the shipped module are checked against
// llvm-objdump in objdump_agreement_test.cpp.

#include "host/macho/fixups.h"
#include "host/macho/image_layout.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using host::macho::Bind;
using host::macho::BindTable;
using host::macho::decodeBinds;
using host::macho::decodeRebases;
using host::macho::Segment;
using host::macho::Slot;

namespace {

// Every row in both suites decodes against these two segments, which the streams name by index: 0
// for __TEXT and 1 for __DATA. __DATA is only 0x40 bytes long, so it holds eight 8-byte pointers
// and its last slot starts at 0x38. The rows about boundaries and excessive counts depend on that
// size, and index 2 is the first that does not exist.
const std::vector<Segment> segments{{"__TEXT", 0, 0x1000, 0, 0x1000, 5},
                                    {"__DATA", 0x1000, 0x40, 0x1000, 0x40, 3}};

// uleb128 of 2^64 - 16: sixteen bytes back.
#define MINUS_16 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01

// One row of the rebase suite: a stream and what decoding it against the segments above must give.
// A row is either good, with slots to match, or broken, with a message to match; error decides
// which.
struct RebaseCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique within the suite and
    // made of letters, digits and underscores.
    const char* name;
    std::vector<uint8_t> opcodes;
    // Segment index and offset of each rebased pointer, in stream order. Left empty and not
    // compared in the rows that expect an error.
    std::vector<Slot> slots;
    const char* error;  // part of the message, or null when the stream is good
};

class RebaseTest : public testing::TestWithParam<RebaseCase> {};

// Starts each row with an empty list and compares the whole list, so a missing, extra or reordered
// slot fails the row.
TEST_P(RebaseTest, Decodes) {
    const RebaseCase& c = GetParam();
    std::vector<Slot> slots;
    std::string error;
    const bool ok = decodeRebases(c.opcodes, segments, slots, error);
    if (c.error) {
        // A broken stream must be refused and also give the right reason. Matching only part of
        // the message leaves its remaining wording free, and the full text is printed when the
        // part is not found.
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(slots, c.slots);
    }
}

// Each rebase moves on by the 8 bytes of the pointer plus any skip: in ulebTimesSkipping three
// slots with a skip of 8 fall at 0, 0x10 and 0x20. In stepBack the addition wraps modulo 2^64, so
// 0x20 becomes 0x10. A slot must fit whole: 0x38 passes, while 0x39 would end at 0x41. A count of
// 9 from offset 0 fails, as only eight fit. endsAtDone has an invalid opcode after the terminator,
// which must not be read, and endsAtEnd shows that the terminator may be absent.
INSTANTIATE_TEST_SUITE_P(
    Streams, RebaseTest,
    testing::Values(
        RebaseCase{"immTimes", {0x11, 0x21, 0x10, 0x53, 0x00}, {{1, 0x10}, {1, 0x18}, {1, 0x20}}, nullptr},
        RebaseCase{"ulebTimes", {0x11, 0x21, 0x00, 0x60, 0x02}, {{1, 0}, {1, 8}}, nullptr},
        RebaseCase{"addAddrUleb", {0x11, 0x21, 0x00, 0x30, 0x20, 0x51}, {{1, 0x20}}, nullptr},
        RebaseCase{"addAddrImmScaled", {0x11, 0x21, 0x00, 0x42, 0x51}, {{1, 0x10}}, nullptr},
        RebaseCase{"rebaseAddAddrUleb", {0x11, 0x21, 0x00, 0x70, 0x08, 0x51}, {{1, 0}, {1, 0x10}}, nullptr},
        RebaseCase{
            "ulebTimesSkipping", {0x11, 0x20, 0x00, 0x80, 0x03, 0x08}, {{0, 0}, {0, 0x10}, {0, 0x20}}, nullptr},
        RebaseCase{"stepBack", {0x11, 0x21, 0x20, 0x30, MINUS_16, 0x51}, {{1, 0x10}}, nullptr},
        RebaseCase{"twoSegments", {0x11, 0x20, 0x08, 0x51, 0x21, 0x08, 0x51}, {{0, 8}, {1, 8}}, nullptr},
        RebaseCase{"endsAtDone", {0x11, 0x21, 0x00, 0x51, 0x00, 0xE0}, {{1, 0}}, nullptr},
        RebaseCase{"endsAtEnd", {0x11, 0x21, 0x00, 0x51}, {{1, 0}}, nullptr},
        RebaseCase{"lastSlotOfSegment", {0x11, 0x21, 0x38, 0x51}, {{1, 0x38}}, nullptr},
        RebaseCase{"pastSegmentEnd", {0x11, 0x21, 0x39, 0x51}, {}, "outside the image"},
        RebaseCase{"countRunsPastEnd", {0x11, 0x21, 0x00, 0x60, 0x09}, {}, "outside the image"},
        RebaseCase{"hugeCount", {0x11, 0x21, 0x00, 0x60, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {}, "outside the image"},
        RebaseCase{"noSuchSegment", {0x11, 0x22, 0x00, 0x51}, {}, "segment 2"},
        RebaseCase{"textRelocation", {0x12, 0x21, 0x00, 0x51}, {}, "rebase type 2 is not a pointer"},
        RebaseCase{"noType", {0x21, 0x00, 0x51}, {}, "rebase type 0 is not a pointer"},
        RebaseCase{"unknownOpcode", {0x11, 0x90}, {}, "unknown opcode 0x90"},
        RebaseCase{"cutInNumber", {0x11, 0x21, 0x80}, {}, "runs past the end"},
        RebaseCase{"overlongNumber",
                   {0x11, 0x21, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
                   {},
                   "overflows"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bind counterpart of RebaseCase, with the table kind added because the same opcodes obey
// different rules in the regular, lazy and weak tables.
struct BindCase {
    const char* name;
    BindTable table;
    std::vector<uint8_t> opcodes;
    // Slot, library ordinal, symbol, addend and last a value that is 1 only in the row with a weak
    // import.
    std::vector<Bind> binds;
    const char* error;
};

class BindTest : public testing::TestWithParam<BindCase> {};

TEST_P(BindTest, Decodes) {
    const BindCase& c = GetParam();
    std::vector<Bind> binds;
    std::string error;
    // The table kind is passed along with the bytes, since nothing in the stream itself tells
    // which table it came from.
    const bool ok = decodeBinds(c.opcodes, c.table, segments, binds, error);
    if (c.error) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(binds, c.binds);
    }
}

// Macros, because each must expand to several bytes inside an initializer list. The closing 0 ends
// the name in the stream; unterminatedSymbol spells its bytes out to do without it.
#define SYMBOL_MALLOC '_', 'm', 'a', 'l', 'l', 'o', 'c', 0
#define SYMBOL_FREE '_', 'f', 'r', 'e', 'e', 0

// Symbol, ordinal and type stay in force between binds, so addAddrUleb names _free once for two
// slots: the first bind ends at 8, and two additions of 8 lead to 0x18. The addend 0x7C is a
// signed LEB128 number, 124 - 128 = -4. Special ordinals are sign-extended from four bits, giving
// -1 and -2. After the terminator a regular stream ignores the rest, whereas a lazy stream goes on
// to its next entry and takes the pointer type for granted. Weak binds carry no ordinal and report
// library 0.
INSTANTIATE_TEST_SUITE_P(
    Streams, BindTest,
    testing::Values(
        BindCase{"regular",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_MALLOC, 0x51, 0x71, 0x08, 0x90, 0x00},
                 {{{1, 8}, 1, "_malloc", 0, 0}},
                 nullptr},
        BindCase{"addend",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_MALLOC, 0x51, 0x60, 0x7C, 0x71, 0x00, 0x90},
                 {{{1, 0}, 1, "_malloc", -4, 0}},
                 nullptr},
        BindCase{"ordinalUleb",
                 BindTable::regular,
                 {0x20, 0x90, 0x01, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0x90},
                 {{{1, 0}, 0x90, "_free", 0, 0}},
                 nullptr},
        BindCase{"self",
                 BindTable::regular,
                 {0x30, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0x90},
                 {{{1, 0}, 0, "_free", 0, 0}},
                 nullptr},
        BindCase{"mainExecutable",
                 BindTable::regular,
                 {0x3F, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0x90},
                 {{{1, 0}, -1, "_free", 0, 0}},
                 nullptr},
        BindCase{"flatLookupWeakImport",
                 BindTable::regular,
                 {0x3E, 0x41, SYMBOL_FREE, 0x51, 0x71, 0x00, 0x90},
                 {{{1, 0}, -2, "_free", 0, 1}},
                 nullptr},
        BindCase{"addAddrUleb",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0xA0, 0x08, 0x80, 0x08, 0x90},
                 {{{1, 0}, 1, "_free", 0, 0}, {{1, 0x18}, 1, "_free", 0, 0}},
                 nullptr},
        BindCase{"addAddrImmScaled",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0xB1, 0x90},
                 {{{1, 0}, 1, "_free", 0, 0}, {{1, 0x10}, 1, "_free", 0, 0}},
                 nullptr},
        BindCase{"ulebTimesSkipping",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0xC0, 0x03, 0x08},
                 {{{1, 0}, 1, "_free", 0, 0}, {{1, 0x10}, 1, "_free", 0, 0}, {{1, 0x20}, 1, "_free", 0, 0}},
                 nullptr},
        BindCase{"stepBack",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x20, 0x80, MINUS_16, 0x90},
                 {{{1, 0x10}, 1, "_free", 0, 0}},
                 nullptr},
        BindCase{"regularEndsAtDone",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0x90, 0x00, 0x90},
                 {{{1, 0}, 1, "_free", 0, 0}},
                 nullptr},
        // The lazy table closes every entry with DONE and never names the type.
        BindCase{"lazyEntries",
                 BindTable::lazy,
                 {0x71, 0x10, 0x11, 0x40, SYMBOL_MALLOC, 0x90, 0x00, 0x71, 0x18, 0x11, 0x40, SYMBOL_FREE, 0x90,
                  0x00, 0x00},
                 {{{1, 0x10}, 1, "_malloc", 0, 0}, {{1, 0x18}, 1, "_free", 0, 0}},
                 nullptr},
        BindCase{"weak",
                 BindTable::weak,
                 {0x40, SYMBOL_FREE, 0x51, 0x71, 0x08, 0x90, 0x00},
                 {{{1, 8}, 0, "_free", 0, 0}},
                 nullptr},
        // A strong definition in the weak table binds nothing.
        BindCase{"weakStrongDefinition", BindTable::weak, {0x48, SYMBOL_FREE, 0x00}, {}, nullptr},
        BindCase{"weakWithOrdinal",
                 BindTable::weak,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x08, 0x90},
                 {},
                 "library ordinal in the weak bind table"},
        BindCase{"regularWithoutType",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x71, 0x00, 0x90},
                 {},
                 "bind type 0 is not a pointer"},
        BindCase{"textAbsolute",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x52, 0x71, 0x00, 0x90},
                 {},
                 "bind type 2 is not a pointer"},
        BindCase{"withoutSymbol", BindTable::regular, {0x11, 0x51, 0x71, 0x00, 0x90}, {}, "without a symbol"},
        BindCase{"unterminatedSymbol", BindTable::regular, {0x11, 0x40, '_', 'f'}, {}, "symbol name runs past"},
        BindCase{"pastSegmentEnd",
                 BindTable::lazy,
                 {0x71, 0x40, 0x11, 0x40, SYMBOL_FREE, 0x90, 0x00},
                 {},
                 "outside the image"},
        BindCase{
            "noSuchSegment", BindTable::lazy, {0x75, 0x00, 0x11, 0x40, SYMBOL_FREE, 0x90, 0x00}, {}, "segment 5"},
        BindCase{"countRunsPastEnd",
                 BindTable::regular,
                 {0x11, 0x40, SYMBOL_FREE, 0x51, 0x71, 0x00, 0xC0, 0x09, 0x00},
                 {},
                 "outside the image"},
        BindCase{"unknownOpcode", BindTable::regular, {0x11, 0xD0}, {}, "unknown opcode 0xD0"},
        BindCase{"cutInAddend", BindTable::regular, {0x11, 0x60, 0xFF}, {}, "runs past the end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
