// Value text through the controller: the host's String128 filled from a
// normalized value, typed text read back, and refusals that write nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <string>

#include "host/edit_controller.h"
#include "host/loader.h"
#include "host/text.h"
#include "tests/controller/case_name.h"
#include "tests/controller/controller_test.h"
#include "tests/controller/guarded_memory.h"
#include "tests/support/seed.h"

namespace controller_test {
namespace {

// Neither a terminator nor a character of the texts expected here, so a unit that still holds it
// was not written.
constexpr char16 kPattern = 0xA5A5;
constexpr double inf = std::numeric_limits<double>::infinity();

// A String128 that ends right before an inaccessible page and starts out
// filled with a pattern.
class HostField {
public:
    // The region is exactly 128 units, so a write to unit 128 faults at once instead of passing
    // unnoticed.
    HostField() : memory_(128 * sizeof(char16)) { std::fill(units(), units() + 128, kPattern); }
    char16* units() const { return memory_.as<char16>(); }
    // The text up to the terminator, which must lie inside the field.
    std::string text() const {
        // The search is bounded by the field: without a terminator it ends at unit 128 and reports
        // a failure, where a plain string length would run into the guard page.
        const char16* end = std::find(units(), units() + 128, char16{0});
        EXPECT_NE(end, units() + 128) << "no terminator inside the field";
        return host::utf8(units(), static_cast<size_t>(end - units()));
    }
    bool untouched() const {
        return std::all_of(units(), units() + 128, [](char16 unit) { return unit == kPattern; });
    }

private:
    GuardedMemory memory_;
};

// A host's text whose terminator is the last unit before an inaccessible
// page, so reading past it faults.
class HostText {
public:
    // One unit more than the text is reserved, so an empty text still occupies one unit, its
    // terminator.
    explicit HostText(const std::u16string& text) : memory_((text.size() + 1) * sizeof(char16)) {
        std::copy(text.begin(), text.end(), memory_.as<char16>());
        memory_.as<char16>()[text.size()] = 0;
    }
    char16* units() const { return memory_.as<char16>(); }

private:
    GuardedMemory memory_;
};

using Text = ControllerTest;

struct FormatRow {
    ParamID id;
    double normalized;
    const char* text;
};

std::string parameterName(ParamID id) { return id == kParamGainId ? "Gain" : "Bias"; }

std::string formatRowName(const ::testing::TestParamInfo<FormatRow>& info) {
    return parameterName(info.param.id) + "_" + caseName(info.param.normalized) + "_shows_" + caseName(info.param.text);
}

class FormatNormalized : public ControllerTest, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(FormatNormalized, ShowsThePlainValueCutOffToHundredths) {
    HostField field;
    ASSERT_EQ(controller_.getParamStringByValue(GetParam().id, GetParam().normalized, field.units()), kResultOk);
    EXPECT_EQ(field.text(), GetParam().text);
    const size_t length = std::strlen(GetParam().text);
    // Unit length holds the terminator, so the check starts one later: for 1.00 the terminator is
    // unit 4, and units 5 to 127 must keep the pattern.
    for (size_t i = length + 1; i < 128; ++i) ASSERT_EQ(field.units()[i], kPattern) << "unit " << i;
}

// Gain maps n to 0.1 + 9.9 n and bias maps it to 5 n - 2.5. Gain 0.5 is thus 5.05 and shows 5.04,
// because digits are cut off after inexact arithmetic, not rounded; bias 0.25 is -1.25 and shows
// -1.24, so the cut goes towards zero on both sides.
INSTANTIATE_TEST_SUITE_P(Table, FormatNormalized, ::testing::Values(
    FormatRow{kParamGainId, 0.09090909090909091, "1.00"}, FormatRow{kParamGainId, 0.0, "0.10"},
    FormatRow{kParamGainId, 1.0, "10.00"}, FormatRow{kParamGainId, 0.5, "5.04"},
    FormatRow{kParamGainId, 0.25, "2.57"}, FormatRow{kParamBiasId, 0.0, "-2.50"},
    FormatRow{kParamBiasId, 0.5, "0.00"}, FormatRow{kParamBiasId, 1.0, "2.50"},
    FormatRow{kParamBiasId, 0.25, "-1.24"}, FormatRow{kParamBiasId, 0.75, "1.24"},
    FormatRow{kParamBiasId, 0.4, "-0.50"}), formatRowName);

// Values outside 0 to 1 show as mapped, not clamped; those without a
// decimal text of 128 units show fixed words.
INSTANTIATE_TEST_SUITE_P(Unclamped, FormatNormalized, ::testing::Values(
    FormatRow{kParamBiasId, 2.0, "7.50"}, FormatRow{kParamBiasId, -1.0, "-7.50"},
    FormatRow{kParamGainId, 20.0, "198.09"}, FormatRow{kParamGainId, 1e300, "overflow"},
    FormatRow{kParamGainId, -1e300, "-overflow"}, FormatRow{kParamBiasId, inf, "inf"},
    FormatRow{kParamBiasId, -inf, "-inf"}, FormatRow{kParamGainId, std::nan(""), "nan"},
    FormatRow{kParamBiasId, 1e307, "overflow"},
    FormatRow{kParamBiasId, std::numeric_limits<double>::max(), "inf"}), formatRowName);

// A normalized value of parameter `id` that maps to exactly `plain`, found
// among the doubles next to the inverse mapping's answer; NaN if none does.
double normalizedReaching(const host::EditController& controller, ParamID id, double plain) {
    // The inverse mapping rounds, and mapping its answer forward rounds again, so the result may
    // miss plain by a last bit; the neighbours are then tried, upwards first.
    const double start = controller.plainParamToNormalized(id, plain);
    for (double direction : {inf, -inf}) {
        double n = start;
        // Step 0 tests the start itself, so the search reaches 63 doubles to each side before it
        // gives up.
        for (int step = 0; step < 64; ++step, n = std::nextafter(n, direction))
            if (controller.normalizedParamToPlain(id, n) == plain) return n;
    }
    return std::nan("");
}

struct PlainRow {
    double plain;
    const char* text;
};

class FormatPlainThroughGain : public ControllerTest, public ::testing::WithParamInterface<PlainRow> {};

// Negative zero and -0.001 are reached by no normalized value of either
// parameter; the formatter's own tests show them.
TEST_P(FormatPlainThroughGain, ShowsTheText) {
    const double normalized = normalizedReaching(controller_, kParamGainId, GetParam().plain);
    // Without this stop the NaN would go on to the controller and the test would fail on the text
    // nan, hiding the real cause.
    ASSERT_FALSE(std::isnan(normalized)) << "no normalized value gives plain " << GetParam().plain;
    HostField field;
    ASSERT_EQ(controller_.getParamStringByValue(kParamGainId, normalized, field.units()), kResultOk);
    EXPECT_EQ(field.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatPlainThroughGain, ::testing::Values(
    PlainRow{0.09, "0.08"}, PlainRow{0.99, "0.98"}, PlainRow{99.99, "99.98"},
    PlainRow{123.456, "123.45"}, PlainRow{100.0, "100.00"}, PlainRow{1.999, "1.99"}, PlainRow{0.3, "0.29"}),
    [](const ::testing::TestParamInfo<PlainRow>& info) { return caseName(info.param.plain); });

// The longest decimal texts fill the field up to its last unit, right
// before the guard page; one digit more shows the fixed word.
TEST_F(Text, TheLongestTextsEndAtTheFieldsLastUnit) {
    struct Case {
        ParamID id;
        double normalized;
        size_t length;
    };
    // Gain 5e123 / 9.9 gives a plain value near 5e123: 124 integer digits, the point and two
    // decimals make 127 units. Bias -1e122 gives -5e122, where the sign takes the place of one
    // digit. Ten times as much shows overflow, 8 units, and -overflow, 9. The offsets 0.1 and -2.5
    // vanish at this size.
    for (const Case& c : {Case{kParamGainId, 5e123 / 9.9, 127}, Case{kParamBiasId, -1e122, 127},
                          Case{kParamGainId, 5e124 / 9.9, 8}, Case{kParamBiasId, -1e123, 9}}) {
        HostField field;
        ASSERT_EQ(controller_.getParamStringByValue(c.id, c.normalized, field.units()), kResultOk);
        EXPECT_EQ(field.text().size(), c.length) << field.text();
    }
}

TEST_F(Text, AnUnknownIdLeavesTheFieldAlone) {
    for (ParamID id : kUnknownIds) {
        HostField field;
        EXPECT_EQ(controller_.getParamStringByValue(id, 0.5, field.units()), kResultFalse) << id;
        EXPECT_TRUE(field.untouched()) << id;
        // The id is checked before the pointer: with both wrong the answer is kResultFalse, not
        // kInvalidArgument.
        EXPECT_EQ(controller_.getParamStringByValue(id, 0.5, nullptr), kResultFalse) << id;
    }
}

TEST_F(Text, NoFieldIsAnInvalidArgument) {
    EXPECT_EQ(controller_.getParamStringByValue(kParamGainId, 0.5, nullptr), kInvalidArgument);
    EXPECT_EQ(controller_.getParamStringByValue(kParamBiasId, std::nan(""), nullptr), kInvalidArgument);
}

// --- Reading ----------------------------------------------------------------

struct ReadRow {
    ParamID id;
    const char16* text;
    double normalized;
};

class ReadTyped : public ControllerTest, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(ReadTyped, GivesTheUnclampedNormalizedValue) {
    const ReadRow& row = GetParam();
    HostText text(row.text);
    // A marker that no row expects: a call that reports success without writing leaves it in place
    // and fails the comparison.
    double normalized = 12345.0;
    ASSERT_EQ(controller_.getParamValueByString(row.id, text.units(), &normalized), kResultOk);
    EXPECT_EQ(normalized, row.normalized) << host::utf8(row.text, std::char_traits<char16>::length(row.text));
}

// The normalized value of plain 0, about -0.0101. Text that does not start with a number reads as
// 0, which lies below the gain's minimum of 0.1 and is not clamped.
constexpr double kGainAtZero = (0.0 - 0.1) / 9.9;

// Reading stops at the first unit that does not continue a number: 1e3 and 1,5 give 1, hence (1 -
// 0.1) / 9.9 = 0.0909. A leading plus or space stops it at once and leaves 0. For bias the result
// is (plain + 2.5) / 5, so the text 5. gives 1.5, beyond the normal range.
INSTANTIATE_TEST_SUITE_P(Examples, ReadTyped, ::testing::Values(
    ReadRow{kParamGainId, u"1.00", 0.09090909090909091}, ReadRow{kParamGainId, u"10", 1.0},
    ReadRow{kParamGainId, u"1e3", 0.09090909090909091}, ReadRow{kParamGainId, u"12a", (12.0 - 0.1) / 9.9},
    ReadRow{kParamBiasId, u"-2.50", 0.0}, ReadRow{kParamBiasId, u"-1", 0.3},
    ReadRow{kParamBiasId, u"2.5", 1.0}, ReadRow{kParamBiasId, u".5", 0.6}, ReadRow{kParamBiasId, u"5.", 1.5},
    ReadRow{kParamGainId, u"abc", kGainAtZero}, ReadRow{kParamGainId, u"+1", kGainAtZero},
    ReadRow{kParamGainId, u" 1", kGainAtZero}, ReadRow{kParamGainId, u"", kGainAtZero},
    ReadRow{kParamBiasId, u"abc", 0.5}, ReadRow{kParamBiasId, u"+1", 0.5}, ReadRow{kParamBiasId, u" 1", 0.5},
    ReadRow{kParamBiasId, u"", 0.5}, ReadRow{kParamBiasId, u"-", 0.5},
    ReadRow{kParamGainId, u"1,5", 0.09090909090909091}, ReadRow{kParamBiasId, u"1.2.3", (1.2 + 2.5) / 5.0},
    ReadRow{kParamGainId, u"0.09", (0.09000000000000002 - 0.1) / 9.9},
    ReadRow{kParamGainId, u"20", (20.0 - 0.1) / 9.9}, ReadRow{kParamBiasId, u"-10", -1.5}),
    [](const ::testing::TestParamInfo<ReadRow>& info) {
        return parameterName(info.param.id) + "_" + caseName(std::u16string_view(info.param.text));
    });

TEST_F(Text, AnUnknownIdWritesNoValue) {
    HostText text(u"1.00");
    for (ParamID id : kUnknownIds) {
        double normalized = 12345.0;
        EXPECT_EQ(controller_.getParamValueByString(id, text.units(), &normalized), kResultFalse) << id;
        EXPECT_EQ(normalized, 12345.0) << id;
        // Here too the id decides first: both pointers are null and the answer is still
        // kResultFalse.
        EXPECT_EQ(controller_.getParamValueByString(id, nullptr, nullptr), kResultFalse) << id;
    }
}

TEST_F(Text, NoTextOrNoPlaceForTheValueIsAnInvalidArgument) {
    HostText text(u"1.00");
    double normalized = 12345.0;
    EXPECT_EQ(controller_.getParamValueByString(kParamGainId, nullptr, &normalized), kInvalidArgument);
    EXPECT_EQ(normalized, 12345.0);
    EXPECT_EQ(controller_.getParamValueByString(kParamBiasId, text.units(), nullptr), kInvalidArgument);
}

// TCharToD is exported by the Linux and macOS modules only.
TEST_F(Text, TheReaderIsExportedExceptOnWindows) {
    using Reader = void (*)(const char16*, double*);
    const auto reader = reinterpret_cast<Reader>(module_->symbol("TCharToD"));
    if (module_->format() == host::BinaryFormat::pe) {
        EXPECT_EQ(reader, nullptr);
        return;
    }
    ASSERT_NE(reader, nullptr);
    double value = 1.0;
    // A lone minus reads as negative zero. Since -0.0 == 0.0 holds, the sign needs its own check.
    reader(u"-", &value);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(std::signbit(value));
    reader(u"0.09", &value);
    EXPECT_EQ(value, 0.09000000000000002);
    reader(u"-1.5x", &value);
    EXPECT_EQ(value, -1.5);
}

// --- Round trips ------------------------------------------------------------

// The number a text shows, in hundredths, with its sign; false when the
// text is not sign, digits, point, two digits.
bool shownHundredths(const std::string& text, bool* negative, long long* hundredths) {
    *negative = !text.empty() && text[0] == '-';
    // The sign is kept apart from the number, because -0.00 has 0 hundredths and would lose it.
    const size_t first = *negative ? 1 : 0;
    const size_t point = text.find('.');
    // Refuses the fixed words, which have no point, and texts without a digit before the point or
    // with other than two characters after it. The text -12.34 passes with first 1, point 3 and
    // size 6.
    if (point == std::string::npos || point == first || point + 3 != text.size()) return false;
    *hundredths = 0;
    // Skipping the point turns 12.34 into 1234. The text must be short enough for a long long; the
    // caller below keeps magnitudes under 15, so at most four digits.
    for (size_t i = first; i < text.size(); ++i) {
        if (i == point) continue;
        if (text[i] < '0' || text[i] > '9') return false;
        *hundredths = *hundredths * 10 + (text[i] - '0');
    }
    return true;
}

// A fixed seed unless EMBERDRIVE_SEED gives another.
uint32_t testSeed() { return static_cast<uint32_t>(test_support::seedFromEnvironment().value_or(20240917u)); }

// Every text the controller writes reads back, through the controller, to
// the number it shows; and that number is the plain value cut off to
// hundredths, with the plain value's sign.
TEST_F(Text, EveryTextReadsBackToTheValueItShows) {
    const uint32_t seed = testSeed();
    std::cout << "seed " << seed << " (EMBERDRIVE_SEED replays it)\n";
    std::mt19937 random(seed);
    // Half a range beyond each end, so plain values run from about -4.85 to 14.95 for gain and
    // from -5 to 5 for bias.
    std::uniform_real_distribution<double> spread(-0.5, 1.5);
    for (int i = 0; i < 20000; ++i) {
        const ParamID id = (i & 1) ? kParamGainId : kParamBiasId;
        // The first two rounds use the middle: bias gives exactly 0 there, a value the random
        // draws are unlikely to hit.
        const double normalized = i < 2 ? 0.5 : spread(random);
        HostField field;
        ASSERT_EQ(controller_.getParamStringByValue(id, normalized, field.units()), kResultOk);
        const std::string text = field.text();
        bool negative = false;
        long long hundredths = 0;
        ASSERT_TRUE(shownHundredths(text, &negative, &hundredths)) << "seed " << seed << ": " << text;
        const double plain = controller_.normalizedParamToPlain(id, normalized);
        const double shownValue = (negative ? -1.0 : 1.0) * static_cast<double>(hundredths) / 100.0;
        // Zero must show no sign, while a small negative value such as -0.003 must show -0.00.
        ASSERT_EQ(negative, plain < 0) << "seed " << seed << ": " << plain << " shows " << text;
        ASSERT_LE(std::fabs(shownValue), std::fabs(plain) + 1e-12) << "seed " << seed << ": " << plain << " shows " << text;
        // The 1e-12 lets through cases such as 5.05 showing 5.04, where a whole hundredth is lost.
        ASSERT_GT(std::fabs(shownValue), std::fabs(plain) - 0.01 - 1e-12) << "seed " << seed << ": " << plain << " shows " << text;

        const std::u16string typed = host::utf16(text);
        HostText host(typed);
        double readBack = 0;
        ASSERT_EQ(controller_.getParamValueByString(id, host.units(), &readBack), kResultOk);
        // Compared with the shown value, not the original one, since cutting off may have lost up
        // to a hundredth. The tolerance covers the reader's inexact decimal arithmetic.
        ASSERT_NEAR(readBack, controller_.plainParamToNormalized(id, shownValue), 1e-12)
            << "seed " << seed << ": " << text;
    }
}

}  // namespace
}  // namespace controller_test
