/*
 * Pins the engine's approximations of the reciprocal, the saturation curve and the curve's
 * integral, both at chosen points and across random sweeps. The pinned points compare mostly
 * through bits(), which tells +0 from -0 and lets a change in the last place show. The sweeps
 * check symmetry bit for bit and accuracy against a tolerance; each draws from propertySeed() and
 * puts a note of the seed in the failure trace. The curve and its integral are also held to each
 * other, since the slope of one must be the other.
 */
#include "dsp/fastmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "test_support.h"

using testing_support::bits;

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(FastReciprocal, OfOneIsSlightlyBelowOne) {
    // 203 steps of 2^-24 below one, a relative error of 1.21e-5 and so just inside the 1.23e-5
    // bound of the sweep below.
    EXPECT_EQ(bits(fastReciprocal(1.0f)), 0x3F7FFF35u);
    EXPECT_EQ(fastReciprocal(1.0f), 0.9999879f);
}

TEST(FastReciprocal, IsExactlyOddAndWithinItsErrorBound) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> exponent(-10.0f, 14.0f);  // 0.001 to about 16000
    for (int i = 0; i < 20000; ++i) {
        // Drawing the exponent evenly gives each octave the same share; drawing x evenly would put
        // about half the samples above 8192.
        const float x = std::exp2(exponent(random));
        const float r = fastReciprocal(x);
        ASSERT_EQ(bits(fastReciprocal(-x)), bits(-r)) << "x = " << x;
        // In double the product of two floats is exact, so this measures the error of r alone.
        ASSERT_LT(std::fabs(static_cast<double>(r) * x - 1.0), 1.23e-5) << "x = " << x;
    }
}

struct CurveCase {
    // Becomes part of the test's name, so googletest needs it unique and free of spaces and
    // punctuation.
    const char* name;
    float x;
    float expected;
};

// Test names say which row; no byte dump of it.
void PrintTo(const CurveCase& row, std::ostream* out) { *out << row.name; }

class SaturationCurveTable : public ::testing::TestWithParam<CurveCase> {};

// The lanes form too, in every lane: its clamps are the selections that
// compilers may turn into max and min instructions.
TEST_P(SaturationCurveTable, GivesTheExactValueAsAFloatAndInEveryLane) {
    const float x = GetParam().x;
    EXPECT_EQ(bits(saturationCurve(x)), bits(GetParam().expected));
    // Lane 1 holds an ordinary value between the edge cases, so a clamp that spills into a
    // neighbouring lane shows.
    const Lanes lanes = saturationCurve(Lanes{x, 0.5f, x, x});
    for (int lane : {0, 2, 3}) EXPECT_EQ(bits(lanes[lane]), bits(GetParam().expected)) << "lane " << lane;
    EXPECT_EQ(bits(lanes[1]), bits(saturationCurve(0.5f)));
}

// NaN of either sign must come out as -1, which depends on how the clamps' comparisons treat
// unordered values.
INSTANTIATE_TEST_SUITE_P(
    Values, SaturationCurveTable,
    ::testing::Values(CurveCase{"zero", 0.0f, 0.0f}, CurveCase{"minusZeroGivesPlusZero", -0.0f, 0.0f},
                      CurveCase{"one", 1.0f, 0.73715758f},
                      CurveCase{"minusOne", -1.0f, -0.73715758f},
                      CurveCase{"threshold", 2.1152873f, 1.0f}, CurveCase{"three", 3.0f, 1.0f},
                      CurveCase{"largest", std::numeric_limits<float>::max(), 1.0f},
                      CurveCase{"infinity", infinity, 1.0f},
                      CurveCase{"minusThreshold", -2.1152873f, -1.0f},
                      CurveCase{"minusThree", -3.0f, -1.0f},
                      CurveCase{"minusInfinity", -infinity, -1.0f},
                      CurveCase{"nan", nan, -1.0f},
                      CurveCase{"signallingNan", std::numeric_limits<float>::signaling_NaN(), -1.0f},
                      CurveCase{"negativeSignallingNan", -std::numeric_limits<float>::signaling_NaN(), -1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaturationCurve, IsOddRisingAndBounded) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    // Reaches past the threshold of about 2.115 on both sides, so the flat ends are covered too.
    // The rising check stops at 2 because x + 0.01 must stay below the threshold; beyond it both
    // values are 1.
    std::uniform_real_distribution<float> argument(-3.0f, 3.0f);
    for (int i = 0; i < 20000; ++i) {
        const float x = argument(random);
        const float y = saturationCurve(x);
        // Odd but at zero, where both zeros give +0 (the table above); the
        // argument is exactly 0 about once in 800 runs.
        if (x != 0.0f) ASSERT_EQ(bits(saturationCurve(-x)), bits(-y)) << "x = " << x;
        // Rounding may overshoot the ends by one unit in the last place.
        ASSERT_LE(std::fabs(y), std::nextafter(1.0f, 2.0f)) << "x = " << x;
        // Rising wherever the slope is well above rounding noise.
        if (std::fabs(x) < 2.0f) ASSERT_LT(y, saturationCurve(x + 0.01f)) << "x = " << x;
    }
}

TEST(SaturationIntegral, GivesTheExactValues) {
    EXPECT_EQ(bits(saturationIntegral(0.0f)), bits(0.0f));
    EXPECT_EQ(bits(saturationIntegral(1.0f)), bits(0.41137081f));
    EXPECT_EQ(bits(saturationIntegral(-1.0f)), bits(0.41137081f));
    // Unlike the curve, which turns NaN into -1, the integral passes it on.
    EXPECT_TRUE(std::isnan(saturationIntegral(nan)));
}

TEST(SaturationIntegral, PiecesMeetWithinOneUnitAtTheThreshold) {
    // The largest float below the threshold, so it takes the other piece.
    const float below = saturationIntegral(std::nextafter(2.1152873f, 0.0f));
    EXPECT_EQ(saturationIntegral(2.1152873f), 1.4305136f);  // the line
    EXPECT_LE(std::fabs(below - 1.4305136f), 2 * std::numeric_limits<float>::epsilon());
    // Past the threshold the integral grows with slope 1, matching the clamped curve: 3 gives
    // about 2.31523.
    EXPECT_EQ(saturationIntegral(3.0f), 3.0f - 0.6847736f);
}

TEST(SaturationIntegral, IsEvenAndItsSlopeIsTheCurve) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> argument(-3.0f, 3.0f);
    for (int i = 0; i < 5000; ++i) {
        const float x = argument(random);
        ASSERT_EQ(bits(saturationIntegral(-x)), bits(saturationIntegral(x))) << "x = " << x;
        // A centred difference over 1/64. One unit of float rounding near 2 is 2.4e-7, which the
        // division raises to 1.5e-5, still far inside the 2e-3 tolerance; a much smaller h would
        // drown the slope in rounding.
        const double h = 1.0 / 64;  // the slope, taken in double away from float rounding
        const double slope = (static_cast<double>(saturationIntegral(x + 0.5f * float(h))) -
                              saturationIntegral(x - 0.5f * float(h))) / h;
        ASSERT_NEAR(slope, saturationCurve(x), 2e-3) << "x = " << x;
    }
}

}  // namespace
