#include "dsp/smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support.h"

using testing_support::bits;

namespace {

constexpr float cutoff = 31.830975f;
constexpr float thresholdSquared = 0.001f * 0.001f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(SmootherPole, At96kHzOversampledRate) {
    EXPECT_EQ(bitsFromFloat(thresholdSquared), 0x358637BEu);
    EXPECT_EQ(smootherPole(96000.0f, cutoff), 0.99791294f);
}

TEST(SmootherPole, ApproachesOneAsTheRateGrows) {
    float previous = 0.0f;
    for (float rate : {22050.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f}) {
        const float k = smootherPole(rate, cutoff);
        EXPECT_GT(k, previous) << rate;
        EXPECT_LT(k, 1.0f) << rate;
        // The analytic one-pole: k = c / (cutoff + c), c = rate / 2 pi.
        const double c = rate / (2 * 3.14159265358979);
        EXPECT_NEAR(k, c / (cutoff + c), 2e-5) << rate;
        previous = k;
    }
}

using Step = float (*)(float, float, float, float);

// Oversampled samples until the glide sits exactly on the target, the way the
// saturator drives it (a step only while value and target differ).
int glideLength(Step step, float from, float to) {
    const float k = smootherPole(96000.0f, cutoff);
    float value = from;
    int samples = 0;
    while (value != to && samples < 100000) {
        value = step(value, to, k, thresholdSquared);
        ++samples;
    }
    return samples;
}

struct GlideCase {
    const char* name;
    Step step;
    float from, to;
    int samples;
};

// Test names say which row; no byte dump of it.
void PrintTo(const GlideCase& row, std::ostream* out) { *out << row.name; }

class GlideLength : public ::testing::TestWithParam<GlideCase> {};

TEST_P(GlideLength, AtHostRate48kHz) {
    const GlideCase& c = GetParam();
    EXPECT_EQ(glideLength(c.step, c.from, c.to), c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Glides, GlideLength,
    ::testing::Values(GlideCase{"gainOneToTen", smootherStepRelative, 1.0f, 10.0f, 3257},
                      GlideCase{"gainTenToOne", smootherStepRelative, 10.0f, 1.0f, 4359},
                      GlideCase{"biasZeroToMax", smootherStepAbsolute, 0.0f, 2.5f, 3746}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmootherStepAbsolute, GlideTowardsZeroSnapsToExactZero) {
    const float k = smootherPole(96000.0f, cutoff);
    for (float from : {2.5f, -2.5f, 0.0015f}) {
        float value = from, last = from;
        int samples = 0;
        while (value != 0.0f && samples < 100000) {
            last = value;
            value = smootherStepAbsolute(value, 0.0f, k, thresholdSquared);
            ++samples;
        }
        EXPECT_EQ(bits(value), 0u) << from;  // +0, not an endless approach
        EXPECT_LT(samples, 100000) << from;
        // The snap comes from inside the threshold, not from a jump.
        EXPECT_LE(std::fabs(last * k), 0.001f) << from;
    }
}

TEST(SmootherStep, SnapsOnlyInsideTheThreshold) {
    // A pole of 1 leaves the value where it is, so the distance tested is
    // value - target.
    EXPECT_EQ(smootherStepAbsolute(0.0011f, 0.0f, 1.0f, thresholdSquared), 0.0011f);
    EXPECT_EQ(smootherStepAbsolute(0.0009f, 0.0f, 1.0f, thresholdSquared), 0.0f);
    // Relative: the threshold scales with the target.
    EXPECT_EQ(smootherStepRelative(10.011f, 10.0f, 1.0f, thresholdSquared), 10.011f);
    EXPECT_EQ(smootherStepRelative(10.009f, 10.0f, 1.0f, thresholdSquared), 10.0f);
    EXPECT_EQ(smootherStepRelative(1.0011f, 1.0f, 1.0f, thresholdSquared), 1.0011f);
    EXPECT_EQ(smootherStepRelative(1.0009f, 1.0f, 1.0f, thresholdSquared), 1.0f);
}

TEST(SmootherStep, NaNDistance) {
    const float k = smootherPole(96000.0f, cutoff);
    // The bias glide keeps its NaN; the gain glide lands on the target.
    EXPECT_TRUE(std::isnan(smootherStepAbsolute(nan, 1.0f, k, thresholdSquared)));
    EXPECT_EQ(smootherStepRelative(nan, 2.0f, k, thresholdSquared), 2.0f);
}

}  // namespace
