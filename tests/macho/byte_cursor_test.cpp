/*
 * Checks how ByteCursor reads variable-length integers and C strings from a byte range. Unsigned
 * and signed LEB128 each run over a table of good and bad encodings, which confirms both the value
 * and where the cursor stops. When a read is meant to fail, the integer tests look no further than
 * its result, so the value in such a row is unused.
 */
#include "host/macho/byte_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using host::macho::ByteCursor;

namespace {

struct LebCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    uint64_t value;  // the bit pattern, for signed cases too
};

class UlebTest : public testing::TestWithParam<LebCase> {};
class SlebTest : public testing::TestWithParam<LebCase> {};

TEST_P(UlebTest, ReadsValueAndStopsAfterIt) {
    const LebCase& c = GetParam();
    std::vector<uint8_t> bytes = c.bytes;
    // Its top bit is set, so "unterminated" and "empty" still lack a final byte with this one
    // added.
    bytes.push_back(0xAA);  // must stay unread
    ByteCursor cursor(bytes);
    uint64_t value = 0;
    ASSERT_EQ(cursor.readUleb(value), c.ok);
    if (!c.ok) return;
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(cursor.position(), c.bytes.size());
}

TEST_P(SlebTest, ReadsValueAndStopsAfterIt) {
    const LebCase& c = GetParam();
    ByteCursor cursor(c.bytes);
    int64_t value = 0;
    ASSERT_EQ(cursor.readSleb(value), c.ok);
    if (!c.ok) return;
    EXPECT_EQ(uint64_t(value), c.value);
    EXPECT_TRUE(cursor.atEnd());
}

std::string caseName(const testing::TestParamInfo<LebCase>& info) { return info.param.name; }

// Each byte adds 7 bits, low group first: 0x80 0x01 is 0 + (1 << 7) = 128. Nine bytes cover 63
// bits, so the tenth may only hold 0 or 1; 0x02 there would need bit 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, UlebTest,
    testing::Values(
        LebCase{"zero", {0x00}, true, 0}, LebCase{"oneByteMax", {0x7F}, true, 127},
        LebCase{"twoBytes", {0x80, 0x01}, true, 128}, LebCase{"paddedZero", {0x80, 0x80, 0x00}, true, 0},
        LebCase{"max64", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, true, ~uint64_t(0)},
        // The linker writes a step back as a huge unsigned step.
        LebCase{"minus16", {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, true, uint64_t(-16)},
        LebCase{"bit64Set", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, false, 0},
        LebCase{"elevenBytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0},
        LebCase{"unterminated", {0x80, 0x80}, false, 0}, LebCase{"empty", {}, false, 0}),
    caseName);

// Bit 6 of the last byte is the sign: 0x40 alone is -64, so +64 needs a second byte, 0xC0 0x00.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlebTest,
    testing::Values(
        LebCase{"zero", {0x00}, true, 0}, LebCase{"plus63", {0x3F}, true, 63},
        LebCase{"minus1", {0x7F}, true, uint64_t(-1)}, LebCase{"minus64", {0x40}, true, uint64_t(-64)},
        LebCase{"plus64", {0xC0, 0x00}, true, 64}, LebCase{"minus128", {0x80, 0x7F}, true, uint64_t(-128)},
        LebCase{"min64", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}, true, uint64_t(1) << 63},
        LebCase{"unterminated", {0xFF}, false, 0},
        LebCase{"elevenBytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, 0}),
    caseName);

TEST(ByteCursor, CStringNeedsItsTerminatorInsideTheRange) {
    const std::vector<uint8_t> bytes{'_', 'a', 0, '_', 'b'};
    ByteCursor cursor(bytes);
    std::string_view text;
    ASSERT_TRUE(cursor.readCString(text));
    EXPECT_EQ(text, "_a");
    EXPECT_EQ(cursor.position(), 3u);
    // No zero follows "_b"; the failed read must leave the cursor where it was.
    EXPECT_FALSE(cursor.readCString(text));
    EXPECT_EQ(cursor.position(), 3u);
}

}  // namespace
