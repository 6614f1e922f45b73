// The value formatter and the text reader as plain functions: values that
// no normalized value of a parameter reaches exactly (negative zero, NaN,
// -0.001), the fixed words for values without a decimal text, and the
// reader's arithmetic on every platform.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/value_text.h"
#include "params/tchar_to_d.h"
#include "tests/controller/case_name.h"

namespace {

constexpr char16 kPattern = 0xA5A5;

struct Field {
    char16 units[kValueTextUnits];
    Field() { std::fill(std::begin(units), std::end(units), kPattern); }
    std::u16string text() const { return std::u16string(units, std::char_traits<char16>::length(units)); }
};

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string formatted(double plain) {
    Field field;
    valueTextFormat(plain, field.units);
    return narrow(field.text());
}

struct FormatRow {
    double plain;
    const char* text;
};

class FormatPlain : public ::testing::TestWithParam<FormatRow> {};

TEST_P(FormatPlain, ShowsTwoDecimalsCutOff) {
    EXPECT_EQ(formatted(GetParam().plain), GetParam().text) << "plain value " << GetParam().plain;
}

constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, FormatPlain, ::testing::Values(
    FormatRow{1.0, "1.00"}, FormatRow{0.1, "0.10"}, FormatRow{10.0, "10.00"},
    FormatRow{5.05, "5.04"}, FormatRow{2.575, "2.57"}, FormatRow{-2.5, "-2.50"},
    FormatRow{0.0, "0.00"}, FormatRow{2.5, "2.50"}, FormatRow{-1.25, "-1.24"},
    FormatRow{1.25, "1.24"}, FormatRow{-0.5, "-0.50"},
    FormatRow{0.09, "0.08"}, FormatRow{0.99, "0.98"}, FormatRow{99.99, "99.98"},
    FormatRow{123.456, "123.45"}, FormatRow{100.0, "100.00"}, FormatRow{-0.001, "-0.00"},
    FormatRow{-0.0, "0.00"}, FormatRow{1.999, "1.99"}, FormatRow{0.3, "0.29"},
    FormatRow{1000.0, "1000.00"}, FormatRow{1e6, "1000000.00"}, FormatRow{-7.0, "-7.00"},
    FormatRow{5e-324, "0.00"}, FormatRow{-5e-324, "-0.00"},
    FormatRow{std::numeric_limits<double>::quiet_NaN(), "nan"},
    FormatRow{-std::numeric_limits<double>::quiet_NaN(), "nan"},
    FormatRow{inf, "inf"}, FormatRow{-inf, "-inf"},
    FormatRow{1e300, "overflow"}, FormatRow{-1e300, "-overflow"},
    FormatRow{std::numeric_limits<double>::max(), "overflow"},
    FormatRow{-std::numeric_limits<double>::max(), "-overflow"},
    FormatRow{5e124, "overflow"}, FormatRow{-5e123, "-overflow"}),
    [](const ::testing::TestParamInfo<FormatRow>& info) {
        return controller_test::caseName(info.param.plain) + "_" + std::to_string(info.index);
    });

TEST(FormatSignallingNan, ShowsNan) {
    EXPECT_EQ(formatted(std::numeric_limits<double>::signaling_NaN()), "nan");
}

// The longest texts that still fit: 124 integer digits without a sign, 123
// with one, each filling the field up to its last unit with the terminator.
// Powers of ten this large come out of repeated multiplication slightly off,
// so the digits drift from the value's own after the first dozen or so.
TEST(FormatLongest, FillsTheFieldExactly) {
    for (double plain : {5e123, -5e122}) {
        Field field;
        valueTextFormat(plain, field.units);
        const std::u16string text = field.text();
        ASSERT_EQ(text.size(), static_cast<size_t>(kValueTextUnits - 1)) << plain;
        const size_t point = text.size() - 3;
        EXPECT_EQ(text[point], u'.') << plain;
        for (size_t i = plain < 0 ? 1 : 0; i < text.size(); ++i)
            if (i != point) EXPECT_TRUE(text[i] >= u'0' && text[i] <= u'9') << plain << " unit " << i;
        EXPECT_NEAR(std::stod(narrow(text)) / plain, 1.0, 1e-3) << narrow(text);
    }
}

// Above 10^22 powers of ten are no longer exact doubles, and for a few
// values d times p overshoots v: the remainder turns negative and the next
// quotients name no digit (7e22 reaches -8388). Those places show '0' and the
// text stays a number close to the value.
TEST(FormatInexactPowers, StillShowOnlyDigits) {
    for (double magnitude : {0x1.da56a4b0835bfp+75, 0x1.83bdac6ae9bc1p+94, 0x1.bbbbf868fa2cfp+112,
                             0x1.f877aa9deba3fp+155, 0x1.def59d99d300dp+168, 0x1.2f9d8459d70bfp+272}) {
        for (double plain : {magnitude, -magnitude}) {
            const std::string text = formatted(plain);
            const size_t first = plain < 0 ? 1 : 0;
            const size_t point = text.size() - 3;
            ASSERT_EQ(text[point], '.') << text;
            EXPECT_EQ(point - first, static_cast<size_t>(std::floor(std::log10(magnitude))) + 1) << text;
            for (size_t i = first; i < text.size(); ++i)
                if (i != point) EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << plain << " shows " << text;
            EXPECT_NEAR(std::stod(text) / plain, 1.0, 1e-3) << text;
        }
    }
}

// Only the text and its terminator are written.
TEST(FormatField, LeavesTheUnitsAfterTheTerminatorAlone) {
    for (double plain : {1.0, -2.5, 123.456, std::nan(""), -inf, 1e300}) {
        Field field;
        valueTextFormat(plain, field.units);
        const size_t length = field.text().size();
        for (size_t i = length + 1; i < kValueTextUnits; ++i)
            ASSERT_EQ(field.units[i], kPattern) << plain << " unit " << i;
    }
}

// Below a billion the text is the value cut off to hundredths, exactly: the
// shown number of hundredths S satisfies S <= 100 |v| < S + 1. A long double
// holds 100 |v| exactly there (53 + 7 bits).
TEST(FormatProperty, CutsOffToHundredthsBelowABillion) {
    if (std::numeric_limits<long double>::digits < 60) GTEST_SKIP() << "no 64-bit long double mantissa here";
    uint64_t state = 0x9E3779B97F4A7C15u;
    std::cout << "xorshift seed 0x9E3779B97F4A7C15\n";
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        // Magnitudes spread evenly over 10^-3 to 10^9.
        const double exponent = -3.0 + 12.0 * static_cast<double>(next() >> 11) / 9007199254740992.0;
        const double v = ((next() & 1) ? -1.0 : 1.0) * std::pow(10.0, exponent);
        const std::string text = formatted(v);
        const bool negative = text[0] == '-';
        ASSERT_EQ(negative, v < 0) << text;
        const size_t point = text.find('.');
        ASSERT_EQ(point + 3, text.size()) << text;
        long double hundredths = 0;
        for (size_t k = negative ? 1 : 0; k < text.size(); ++k) {
            if (k == point) continue;
            ASSERT_TRUE(text[k] >= '0' && text[k] <= '9') << text;
            hundredths = hundredths * 10 + (text[k] - '0');
        }
        const long double scaled = std::fabs(static_cast<long double>(v)) * 100;
        ASSERT_LE(hundredths, scaled) << std::hexfloat << v << " shows " << text;
        ASSERT_LT(scaled, hundredths + 1) << std::hexfloat << v << " shows " << text;
    }
}

// --- Reading ----------------------------------------------------------------

double read(const std::u16string& text) {
    double value = 12345.0;
    TCharToD(text.c_str(), &value);
    return value;
}

struct ReadRow {
    const char16* text;
    double value;
};

class ReadText : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ReadText, ReadsAsFarAsTheTextIsANumber) {
    const double value = read(GetParam().text);
    EXPECT_EQ(value, GetParam().value) << narrow(GetParam().text);
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value)) << narrow(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadText, ::testing::Values(
    ReadRow{u"1.00", 1.0}, ReadRow{u"10", 10.0}, ReadRow{u"1e3", 1.0}, ReadRow{u"12a", 12.0},
    ReadRow{u".5", 0.5}, ReadRow{u"5.", 5.0}, ReadRow{u"-1", -1.0}, ReadRow{u"-2.50", -2.5},
    ReadRow{u"abc", 0.0}, ReadRow{u"+1", 0.0}, ReadRow{u" 1", 0.0}, ReadRow{u"", 0.0},
    ReadRow{u"1,5", 1.0}, ReadRow{u"1.2.3", 1.2}, ReadRow{u"-", -0.0}, ReadRow{u"--1", -0.0},
    ReadRow{u"1-2", 1.0}, ReadRow{u"0.09", 0.09000000000000002}, ReadRow{u"-0.00", -0.0},
    ReadRow{u"007", 7.0}, ReadRow{u"\uff11", 0.0}),
    [](const ::testing::TestParamInfo<ReadRow>& info) {
        return "text_" + controller_test::caseName(std::u16string_view(info.param.text));
    });

// The digits after the point are scaled by 0.1 multiplied up, not by exact
// powers of ten: 0.09 reads as 9 times (0.1 times 0.1).
TEST(ReadArithmetic, ScalesDecimalsByRepeatedTenths) {
    EXPECT_NE(read(u"0.09"), 0.09);
    EXPECT_EQ(read(u"0.09"), 9.0 * (0.1 * 0.1));
    EXPECT_EQ(read(u"0.123"), ((0.1 * 1.0) + 2.0 * (0.1 * 0.1)) + 3.0 * (0.1 * 0.1 * 0.1));
}

TEST(ReadNull, WritesZeroForNoTextAndNothingWithoutAPlace) {
    double value = 5.0;
    TCharToD(nullptr, &value);
    EXPECT_EQ(value, 0.0);
    TCharToD(u"1", nullptr);  // must not crash
}

// Long digit strings end as large finite numbers or infinity, never hang.
TEST(ReadLong, ManyDigitsEndFinitelyOrAsInfinity) {
    EXPECT_EQ(read(std::u16string(400, u'9')), std::numeric_limits<double>::infinity());
    EXPECT_LT(std::fabs(read(u"0." + std::u16string(400, u'9')) - 1.0), 1e-12);
}

}  // namespace
