// The rounded value texts: the text of a value is the value rounded to
// hundredths, halves away from zero, as the value's exact decimal expansion
// says; the reader reads typed numbers as the C library does; and every
// value of either parameter's range shows a text that reads back to a value
// with the same text.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/rounded_text.h"
#include "params/parameters.h"
#include "tests/support/seed.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int32_t gain = 0, bias = 1;  // data positions

std::optional<std::string> shown(double plain, uint32_t capacity = 400) {
    std::vector<char> field(capacity, '#');
    if (!roundedValueText(plain, field.data(), capacity)) return std::nullopt;
    return std::string(field.data());
}

std::optional<double> read(int32_t data, const char* text) {
    double plain = 12345.0;
    if (!roundedValueFromText(data, text, &plain)) {
        EXPECT_EQ(plain, 12345.0) << "a refused text changed the value: " << text;
        return std::nullopt;
    }
    return plain;
}

// The oracle: glibc prints a double's exact decimal expansion when asked for
// enough digits (1074 after the point reach the smallest subnormal). Rounded
// to hundredths by hand: up when the rest of the digits is half or more.
std::string exactlyRounded(double plain) {
    std::vector<char> expansion(1500);
    std::snprintf(expansion.data(), expansion.size(), "%.1100f", std::fabs(plain));
    std::string digits(expansion.data());
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point) + digits.substr(point + 1, 2);
    const std::string rest = digits.substr(point + 3);
    if (rest[0] >= '5') {
        int i = static_cast<int>(whole.size()) - 1;
        for (; i >= 0 && whole[i] == '9'; --i) whole[i] = '0';
        if (i < 0)
            whole.insert(whole.begin(), '1');
        else
            ++whole[i];
    }
    const bool zero = whole.find_first_not_of('0') == std::string::npos;
    return (plain < 0 && !zero ? "-" : "") + whole.substr(0, whole.size() - 2) + "." + whole.substr(whole.size() - 2);
}

struct TextRow {
    double plain;
    const char* text;
};

class RoundedText : public ::testing::TestWithParam<TextRow> {};

TEST_P(RoundedText, IsTheValueRoundedToHundredths) {
    EXPECT_EQ(shown(GetParam().plain), GetParam().text) << "plain value " << GetParam().plain;
}

// 1.125 and -1.125 are exact halves; 2.675 and 0.045 as doubles lie just
// below theirs, -0.005 just beyond its.
INSTANTIATE_TEST_SUITE_P(Values, RoundedText, ::testing::Values(
    TextRow{-2.4494949, "-2.45"}, TextRow{7.25, "7.25"}, TextRow{1.25, "1.25"}, TextRow{10.0, "10.00"},
    TextRow{0.1, "0.10"}, TextRow{-2.5, "-2.50"}, TextRow{2.5, "2.50"}, TextRow{-2.44, "-2.44"},
    TextRow{0.0, "0.00"}, TextRow{-0.0, "0.00"}, TextRow{-0.004, "0.00"}, TextRow{-0.005, "-0.01"},
    TextRow{0.005, "0.01"}, TextRow{1.125, "1.13"}, TextRow{-1.125, "-1.13"}, TextRow{2.675, "2.67"},
    TextRow{0.045, "0.04"}, TextRow{9.995, "9.99"}, TextRow{9.996, "10.00"}, TextRow{-9.999, "-10.00"},
    TextRow{123.456, "123.46"}, TextRow{1e6, "1000000.00"}, TextRow{5e-324, "0.00"}, TextRow{-5e-324, "0.00"},
    TextRow{9007199254740993.0, "9007199254740992.00"}, TextRow{1e22, "10000000000000000000000.00"},
    TextRow{std::numeric_limits<double>::quiet_NaN(), "nan"}, TextRow{inf, "inf"}, TextRow{-inf, "-inf"}));

TEST(RoundedTextLongest, IsTheLargestDoublesExactDecimal) {
    const double largest = std::numeric_limits<double>::max();
    const std::optional<std::string> text = shown(-largest);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 1u + 309 + 3);
    EXPECT_EQ(*text, exactlyRounded(-largest));
}

// Seeded doubles of every magnitude from 10^-4 to 10^25, and the halves and
// their neighbours, against the exact expansion.
TEST(RoundedTextProperty, MatchesTheExactDecimalExpansion) {
    const uint64_t seed = test_support::propertySeed();
    std::printf("%s\n", test_support::seedNote(seed).c_str());
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> exponent(-4.0, 25.0);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) values.push_back((random() & 1 ? -1.0 : 1.0) * std::pow(10.0, exponent(random)));
    for (int k = -1000; k <= 1000; ++k) {
        const double half = (k + 0.5) / 100.0;
        values.insert(values.end(), {half, std::nextafter(half, -inf), std::nextafter(half, inf), k / 8.0 + 0.005});
    }
    for (double v : values) ASSERT_EQ(shown(v), exactlyRounded(v)) << test_support::seedNote(seed) << ", value " << v;
}

// A text needs its length plus the NUL; a smaller field is refused and left
// alone, and so is a null one.
TEST(RoundedTextField, RefusesAFieldTooSmall) {
    struct Row {
        double plain;
        uint32_t fits;
    };
    for (Row row : {Row{1.0, 5}, Row{-2.45, 6}, Row{10.0, 6}, Row{std::nan(""), 4}, Row{-inf, 5}}) {
        EXPECT_TRUE(shown(row.plain, row.fits)) << row.plain;
        char field[8] = "#######";
        EXPECT_FALSE(roundedValueText(row.plain, field, row.fits - 1)) << row.plain;
        EXPECT_EQ(std::string(field), "#######") << row.plain;
    }
    EXPECT_FALSE(roundedValueText(1.0, nullptr, 64));
    char field[4] = "###";
    EXPECT_FALSE(roundedValueText(1.0, field, 0));
}

struct ReadRow {
    const char* text;
    std::optional<double> gain, bias;  // nothing: refused
};

class RoundedRead : public ::testing::TestWithParam<ReadRow> {};

TEST_P(RoundedRead, ReadsTheNumberAndClampsIt) {
    EXPECT_EQ(read(gain, GetParam().text), GetParam().gain) << '"' << GetParam().text << '"';
    EXPECT_EQ(read(bias, GetParam().text), GetParam().bias) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundedRead, ::testing::Values(
    ReadRow{"-2.45", 0.1, -2.45}, ReadRow{"1.25", 1.25, 1.25}, ReadRow{"0.1", 0.1, 0.1}, ReadRow{"10", 10.0, 2.5},
    ReadRow{"10.00", 10.0, 2.5}, ReadRow{"0.10", 0.1, 0.1}, ReadRow{"4.5", 4.5, 2.5}, ReadRow{"-3", 0.1, -2.5},
    ReadRow{"12.5x", 10.0, 2.5}, ReadRow{"1e3", 1.0, 1.0}, ReadRow{".5", 0.5, 0.5}, ReadRow{"3.", 3.0, 2.5},
    ReadRow{"-.5", 0.1, -0.5}, ReadRow{"-0", 0.1, -0.0}, ReadRow{"2.4494949", 2.4494949, 2.4494949},
    ReadRow{"0.30000000000000000000000001", 0.3, 0.3}, ReadRow{"000000000000000000000000002.5", 2.5, 2.5},
    ReadRow{"1.0000000000000000000000000000000000000000001", 1.0, 1.0},
    ReadRow{"99999999999999999999999999999999999999", 10.0, 2.5},
    ReadRow{"-0.000000000000000000000000000001", 0.1, -1e-30},
    ReadRow{"abc", {}, {}}, ReadRow{"", {}, {}}, ReadRow{" 2", {}, {}}, ReadRow{"+3", {}, {}},
    ReadRow{"-", {}, {}}, ReadRow{".", {}, {}}, ReadRow{"-.", {}, {}}, ReadRow{"nan", {}, {}},
    ReadRow{"inf", {}, {}}, ReadRow{"--1", {}, {}}));

TEST(RoundedRead, RefusesNullsAndUnknownPositions) {
    double plain = 3.0;
    EXPECT_FALSE(roundedValueFromText(gain, nullptr, &plain));
    EXPECT_FALSE(roundedValueFromText(gain, "1", nullptr));
    EXPECT_FALSE(roundedValueFromText(-1, "1", &plain));
    EXPECT_FALSE(roundedValueFromText(kParameterCount, "1", &plain));
    EXPECT_EQ(plain, 3.0);
}

// Up to 15 significant digits and 22 decimals the reader gives the double
// nearest the number, as strtod does.
TEST(RoundedReadProperty, GivesTheNearestDoubleForShortNumbers) {
    const uint64_t seed = test_support::propertySeed();
    std::printf("%s\n", test_support::seedNote(seed).c_str());
    std::mt19937_64 random(seed);
    for (int i = 0; i < 50000; ++i) {
        const int significant = 1 + static_cast<int>(random() % 15);
        const int decimals = static_cast<int>(random() % 23);
        std::string text = random() & 1 ? "-" : "";
        std::string digits;
        for (int d = 0; d < significant; ++d) digits += static_cast<char>('0' + random() % 10);
        if (decimals >= significant) digits.insert(0, decimals - significant + 1, '0');
        text += digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
        const double expected = parameterAdjustPlain(&parameterInData[bias], std::strtod(text.c_str(), nullptr));
        ASSERT_EQ(read(bias, text.c_str()), expected) << test_support::seedNote(seed) << ", text " << text;
    }
}

// Every value of the range reads back from its text to a value with the
// same text: the ends and their neighbours inside, every hundredth, every
// half-hundredth and its neighbours, and seeded values between.
TEST(RoundedTextProperty, EveryValueInRangeReadsBackToItsText) {
    const uint64_t seed = test_support::propertySeed();
    std::printf("%s\n", test_support::seedNote(seed).c_str());
    std::mt19937_64 random(seed);
    for (int32_t data : {gain, bias}) {
        const double min = parameterInData[data].min, max = parameterInData[data].max;
        std::vector<double> values = {min, max, std::nextafter(min, inf), std::nextafter(max, -inf)};
        for (int k = static_cast<int>(std::floor(min * 100)); k <= static_cast<int>(std::ceil(max * 100)); ++k) {
            const double hundredth = k / 100.0, half = (k + 0.5) / 100.0;
            for (double v : {hundredth, std::nextafter(hundredth, -inf), std::nextafter(hundredth, inf), half,
                             std::nextafter(half, -inf), std::nextafter(half, inf)})
                if (v >= min && v <= max) values.push_back(v);
        }
        std::uniform_real_distribution<double> between(min, max);
        for (int i = 0; i < 200000; ++i) values.push_back(between(random));
        for (double v : values) {
            const std::optional<std::string> text = shown(v);
            ASSERT_TRUE(text) << v;
            const std::optional<double> back = read(data, text->c_str());
            ASSERT_TRUE(back) << *text;
            ASSERT_EQ(shown(*back), text) << test_support::seedNote(seed) << ", parameter " << data << ", value "
                                          << v << " shows " << *text << ", which reads back as " << *back;
        }
    }
}

}  // namespace
