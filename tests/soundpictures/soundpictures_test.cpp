/*
 * Checks the measuring functions first, then uses the same kind of figures to judge the signal
 * paths. The measurement tests feed in sums of sines whose distortion and alias energy can be
 * worked out by hand, so a wrong formula shows there before it distorts the scene results. The
 * scene tests read the figure of a rendered scene and mostly compare one figure with another,
 * while the resampler and static curve tests compare with fixed numbers within a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tools/soundpictures/measurements.h"
#include "tools/soundpictures/scenes.h"
#include "tools/soundpictures/signal_paths.h"

namespace sp = soundpictures;

namespace {

// A second of harmonics of 1 Hz bins: {bin, amplitude} pairs.
std::vector<float> tones(std::initializer_list<std::pair<size_t, double>> parts) {
    std::vector<float> signal(sp::analysedLength, 0.0f);
    for (const auto& [bin, amplitude] : parts) {
        const std::vector<float> tone = sp::sine(static_cast<double>(bin), amplitude, sp::sceneRate, signal.size());
        // Sample-wise addition keeps each tone's own amplitude, so the ratio between two parts of
        // the list is the ratio the measurement should find.
        for (size_t i = 0; i < signal.size(); ++i) signal[i] += tone[i];
    }
    return signal;
}

double aliasEnergy(sp::SignalPath path) { return sp::aliasScene(path).figure; }

}  // namespace

// The expected value is the root of the summed squares of the harmonics, each relative to the
// fundamental. For 0.05 and 0.025 beside 0.5 the ratios are 0.1 and 0.05, giving sqrt(0.01 +
// 0.0025), about 0.112.
TEST(Measurements, FindTheDistortionOfKnownHarmonics) {
    const struct {
        const char* name;
        std::vector<float> signal;
        double thd;
    } cases[] = {
        {"pure sine", tones({{1000, 0.5}}), 0.0},
        {"third and fifth", tones({{1000, 0.5}, {3000, 0.05}, {5000, 0.025}}), std::sqrt(0.01 + 0.0025)},
        {"second, last below Nyquist", tones({{1000, 0.5}, {2000, 0.1}, {23000, 0.1}}), std::sqrt(0.08)},
        {"a tone off the harmonics is no distortion", tones({{1000, 0.5}, {1500, 0.1}}), 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(sp::totalHarmonicDistortion(c.signal, 1000), c.thd, 1e-5) << c.name;
}

// Levels are energy ratios to the fundamental alone: 0.005 / 0.5 = 0.01 is -40 dB, and two such
// tones add their energies to about -37 dB. In the last row, counting the harmonic at 21000 in the
// reference would give about -61 dB and miss the tolerance.
TEST(Measurements, FindTheEnergyBesideTheHarmonics) {
    const struct {
        const char* name;
        std::vector<float> signal;
        double aliasDb;
    } cases[] = {
        {"one tone at -40 dB", tones({{7000, 0.5}, {13000, 0.005}}), -40.0},
        {"two at -40 dB", tones({{7000, 0.5}, {1000, 0.005}, {15000, 0.005}}), -40.0 + 10.0 * std::log10(2.0)},
        {"harmonics do not count", tones({{7000, 0.5}, {21000, 0.25}, {1000, 0.0005}}), -60.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(sp::aliasEnergyDb(c.signal, 7000), c.aliasDb, 0.01) << c.name;
    // Without any, the energy left is rounding noise.
    EXPECT_LT(sp::aliasEnergyDb(tones({{7000, 0.5}, {14000, 0.1}}), 7000), -100.0);
}

TEST(Aliasing, EachMethodFoldsLessBackThanThePlainCurveAndBothTogetherLeast) {
    const double plain = aliasEnergy(sp::SignalPath::plainCurve);
    const double oversampled = aliasEnergy(sp::SignalPath::oversampledOnly);
    const double antiderivative = aliasEnergy(sp::SignalPath::antiderivativeOnly);
    const double both = aliasEnergy(sp::SignalPath::emberdrive);
    // Guards the comparisons below: they mean something only if the plain curve aliases audibly to
    // begin with.
    EXPECT_GT(plain, -20.0) << "a 7 kHz sine driven hard at 48 kHz aliases strongly";
    EXPECT_LT(oversampled, plain - 10.0);
    EXPECT_LT(antiderivative, plain - 10.0);
    // The combination must beat the better of the two single methods by 5 dB, so neither one may
    // be idle in the full path.
    EXPECT_LT(both, std::min(oversampled, antiderivative) - 5.0);
    EXPECT_LT(both, plain - 25.0);
}

TEST(Harmonics, DistortionRisesWithGain) {
    const double gentle = sp::harmonicScene(1.0f).figure;
    const double driven = sp::harmonicScene(4.0f).figure;
    const double clipped = sp::harmonicScene(10.0f).figure;
    EXPECT_LT(gentle, 0.05) << "half scale at unity gain stays on the gentle part of the curve";
    // Chained with the next check, this puts the figure at gain 10 above three times the one at
    // unity gain.
    EXPECT_GT(driven, 2.0 * gentle);
    EXPECT_GT(clipped, 1.5 * driven);
    EXPECT_GT(clipped, 0.2) << "at gain 10 the curve clips";
}

TEST(Resampler, BothDirectionsHaveTheLowPassResponse) {
    const struct {
        const char* name;
        std::vector<double> h;
    } filters[] = {
        {"up-sampler", sp::upsamplerImpulseResponse(256)},
        {"down-sampler", sp::downsamplerImpulseResponse(256)},
    };
    // -3.0103 dB is 10 * log10(0.5), half the power. The tolerance is wider for the -30.6 dB
    // point, which is given to one decimal only.
    const struct {
        double frequency;  // of the high rate
        double db, tolerance;
    } points[] = {{0.0, 0.0, 1e-4}, {0.25, -3.0103, 0.0005}, {0.375, -30.6, 0.05}};
    for (const auto& f : filters)
        for (const auto& p : points)
            EXPECT_NEAR(sp::magnitudeDb(f.h, p.frequency), p.db, p.tolerance) << f.name << " at " << p.frequency;
}

// A tolerance of 0 in the silence row demands an exact zero despite the bias of 0.5. In the
// saturated row, 1.0 times gain 10 is held at 1, and dividing by 10 gives 0.1; the negative row
// expects the mirror image.
TEST(StaticCurve, KeepsSilenceAndSmallSignalsAndClips) {
    const struct {
        float x;
        sp::Setting setting;
        float expected, tolerance;
    } cases[] = {
        {0.0f, {4.0f, 0.5f}, 0.0f, 0.0f},       // the bias offset is removed
        {0.0001f, {10.0f, 0.0f}, 0.0001f, 1e-7f},  // unity gain for small signals
        {1.0f, {10.0f, 0.0f}, 0.1f, 1e-6f},      // saturated at 1, divided by the gain
        {-1.0f, {10.0f, 0.0f}, -0.1f, 1e-6f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(sp::staticCurve(c.x, c.setting), c.expected, c.tolerance)
            << "x " << c.x << " gain " << c.setting.gain << " bias " << c.setting.bias;
}
