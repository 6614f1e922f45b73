#include "dsp/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/resampler_coefficients.h"
#include "test_support.h"

using testing_support::bits;

namespace {

ResamplerCoefficients coefficients(int32_t ratio, const ResamplerCoefficientSet& set) {
    return {ratio, set.b0, set.c1, set.c2, set.c3, set.c4};
}

struct Resampler {
    ResamplerCoefficients k;
    ResamplerState state;

    Resampler(int32_t ratio, const ResamplerCoefficientSet& set = resamplerCoefficientsCommon,
              float initialInput = 0.0f)
        : k(coefficients(ratio, set)), state{} {
        state.phase = 7;  // reset must clear it for the down-sampler
        resamplerReset(&k, &state, initialInput);
    }

    // Room for the largest output, trimmed to what the call produced.
    std::vector<float> process(const std::vector<float>& input) {
        const size_t ratio = static_cast<size_t>(std::abs(k.ratio));
        std::vector<float> output(input.size() * ratio + 1, sentinel);
        vx_src_int_process(&k, &state, input.data(), output.data(), input.size());
        size_t written = 0;
        while (written < output.size() && bits(output[written]) != bits(sentinel)) ++written;
        output.resize(written);
        return output;
    }

    static constexpr float sentinel = -12345.0f;
};

std::vector<float> impulse(size_t length) {
    std::vector<float> signal(length, 0.0f);
    signal[0] = 1.0f;
    return signal;
}

void expectBits(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_GE(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bits(actual[i]), bits(expected[i])) << "sample " << i << ": " << actual[i];
    }
}

TEST(Upsampler, ImpulseResponseStartsWithTheExactValues) {
    Resampler up(2);
    const std::vector<float> out = up.process({1.0f, 0.0f});
    ASSERT_EQ(out.size(), 4u);
    expectBits(out, {0.18796095f, 0.7518447f, 1.0364149f, 0.38643092f});
}

TEST(Upsampler, WritesExactlyRatioTimesCount) {
    Resampler up(2);
    EXPECT_EQ(up.process(std::vector<float>(16, 0.5f)).size(), 32u);
    Resampler up3(3);
    EXPECT_EQ(up3.process(std::vector<float>(5, 0.5f)).size(), 15u);
}

TEST(Downsampler, ImpulseResponseStartsWithTheExactValues) {
    Resampler down(-2);
    const std::vector<float> out = down.process(impulse(8));
    ASSERT_EQ(out.size(), 4u);
    expectBits(out, {0.093980476f, 0.51820749f, -0.1595421f, 0.068387724f});
    EXPECT_EQ(down.state.phase, 0);
}

TEST(Downsampler, PhaseCarriesOverUnevenCalls) {
    Resampler down(-2);
    EXPECT_EQ(down.process({0.1f, 0.2f, 0.3f}).size(), 2u);
    EXPECT_EQ(down.state.phase, 1);
    EXPECT_EQ(down.process({0.4f, 0.5f, 0.6f}).size(), 1u);
    EXPECT_EQ(down.state.phase, 0);
}

TEST(Downsampler, UnevenCallsGiveTheOutputOfOneCall) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::uniform_int_distribution<size_t> callLength(0, 7);
    for (int32_t ratio : {-2, -3}) {
        std::vector<float> input(999);
        for (float& x : input) x = sample(random);
        Resampler whole(ratio), pieces(ratio);
        const std::vector<float> expected = whole.process(input);
        std::vector<float> actual;
        for (size_t at = 0; at < input.size();) {
            const size_t length = std::min(callLength(random), input.size() - at);
            const std::vector<float> part =
                pieces.process({input.begin() + at, input.begin() + at + length});
            actual.insert(actual.end(), part.begin(), part.end());
            at += length;
        }
        ASSERT_EQ(actual.size(), expected.size()) << "ratio " << ratio;
        expectBits(actual, expected);
    }
}

// The analytic filter b0 (1 + z^-1)^4 / (1 - c1 z^-1 - ... - c4 z^-4), run in
// double at the high rate.
std::vector<double> referenceImpulseResponse(const ResamplerCoefficientSet& set, size_t length) {
    const double b[5] = {1, 4, 6, 4, 1};
    const double c[5] = {0, set.c1, set.c2, set.c3, set.c4};
    std::vector<double> y(length, 0.0);
    for (size_t n = 0; n < length; ++n) {
        double sum = n < 5 ? set.b0 * b[n] : 0.0;
        for (size_t i = 1; i <= 4 && i <= n; ++i) sum += c[i] * y[n - i];
        y[n] = sum;
    }
    return y;
}

struct SetCase {
    const char* name;
    const ResamplerCoefficientSet* set;
};

// Test names say which row; no byte dump of it.
void PrintTo(const SetCase& row, std::ostream* out) { *out << row.name; }

class ResamplerResponse : public ::testing::TestWithParam<SetCase> {};

TEST_P(ResamplerResponse, UpsamplerFollowsTheFilterOnZeroStuffedInput) {
    const std::vector<double> h = referenceImpulseResponse(*GetParam().set, 64);
    Resampler up(2, *GetParam().set);
    const std::vector<float> out = up.process(impulse(32));
    ASSERT_EQ(out.size(), 64u);
    for (size_t n = 0; n < 64; ++n) EXPECT_NEAR(out[n], 2 * h[n], 2e-7) << "sample " << n;
}

TEST_P(ResamplerResponse, DownsamplerKeepsEveryOtherFilterOutput) {
    const std::vector<double> h = referenceImpulseResponse(*GetParam().set, 64);
    Resampler down(-2, *GetParam().set);
    const std::vector<float> out = down.process(impulse(64));
    ASSERT_EQ(out.size(), 32u);
    for (size_t m = 0; m < 32; ++m) EXPECT_NEAR(out[m], h[2 * m], 2e-7) << "output " << m;
}

TEST_P(ResamplerResponse, UpThenDownPassesDirectCurrentWithinOneUnit) {
    Resampler up(2, *GetParam().set), down(-2, *GetParam().set);
    const std::vector<float> out = down.process(up.process(std::vector<float>(200, 1.0f)));
    ASSERT_EQ(out.size(), 200u);
    for (size_t i = 150; i < out.size(); ++i) {
        EXPECT_LE(std::fabs(out[i] - 1.0f), std::numeric_limits<float>::epsilon()) << i;
    }
}

// Reset assumes a constant signal at the filter's own rate: exact for the
// down-sampler; for the up-sampler it holds without the inserted zeros
// (ratio 1), whose alternating part would otherwise still ring out.
TEST_P(ResamplerResponse, ResetSettlesOnAConstantInput) {
    for (int32_t ratio : {1, -1, -2}) {
        Resampler settled(ratio, *GetParam().set, 0.5f);
        const std::vector<float> out = settled.process(std::vector<float>(16, 0.5f));
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], 0.5f, 4 * std::numeric_limits<float>::epsilon())
                << "ratio " << ratio << ", sample " << i;
        }
    }
}

TEST_P(ResamplerResponse, IsLinearExactlyForPowerOfTwoScaling) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<float> input(256), scaled(256);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = sample(random);
        scaled[i] = 4.0f * input[i];
    }
    for (int32_t ratio : {2, -2}) {
        Resampler plain(ratio, *GetParam().set), louder(ratio, *GetParam().set);
        const std::vector<float> a = plain.process(input), b = louder.process(scaled);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(bits(4.0f * a[i]), bits(b[i])) << "ratio " << ratio << ", sample " << i;
        }
    }
}

// The filter's impulse response at the high rate, length 2 * halfLength,
// as each routine delivers it. The up-sampler's output for a unit impulse is
// r times the response (the level of the zero-stuffed input). The
// down-sampler keeps only even outputs, so its two phases are measured apart:
// an impulse at 0 gives the even samples, one at 1 the odd ones.
std::vector<double> upsamplerResponse(const ResamplerCoefficientSet& set, size_t halfLength) {
    Resampler up(2, set);
    const std::vector<float> out = up.process(impulse(halfLength));
    std::vector<double> h(out.size());
    for (size_t n = 0; n < out.size(); ++n) h[n] = out[n] / 2.0;
    return h;
}

std::vector<double> downsamplerResponse(const ResamplerCoefficientSet& set, size_t halfLength) {
    Resampler even(-2, set), odd(-2, set);
    std::vector<float> delayed(2 * halfLength + 2, 0.0f);
    delayed[1] = 1.0f;
    const std::vector<float> evens = even.process(impulse(2 * halfLength));
    const std::vector<float> odds = odd.process(delayed);
    std::vector<double> h(2 * halfLength);
    for (size_t m = 0; m < halfLength; ++m) {
        h[2 * m] = evens[m];
        h[2 * m + 1] = odds[m + 1];
    }
    return h;
}

// |H| in dB at `frequency` (a fraction of the high rate), by a DFT of the
// measured response in double.
double magnitudeDb(const std::vector<double>& h, double frequency) {
    const double pi = 3.14159265358979323846;
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        re += h[n] * std::cos(2.0 * pi * frequency * static_cast<double>(n));
        im -= h[n] * std::sin(2.0 * pi * frequency * static_cast<double>(n));
    }
    return 10.0 * std::log10(re * re + im * im);
}

struct ResponsePoint {
    const char* name;
    double frequency;  // a fraction of the high rate
    double lowestDb, highestDb;
};

// The fourth-order low-pass at a quarter of the high rate (the host's
// Nyquist frequency at 2x): unity at DC, half the power at the corner, the
// stop band a fourth-order fall beyond it, and the numerator's four zeros at
// the high rate's Nyquist frequency. The bands are the design's figures with
// room for the coefficients' float rounding only.
const ResponsePoint responsePoints[] = {
    {"unity at DC", 0.0, -1e-5, 1e-5},
    {"half power at the corner", 0.25, -3.0113, -3.0093},
    {"stop band at three eighths", 0.375, -30.636, -30.616},
    {"zero at the high rate's Nyquist", 0.5, -std::numeric_limits<double>::infinity(), -120.0},
};

TEST_P(ResamplerResponse, MagnitudeResponseOfBothRoutinesMeetsTheDesign) {
    const struct {
        const char* name;
        std::vector<double> h;
    } routines[] = {
        {"up-sampler", upsamplerResponse(*GetParam().set, 256)},
        {"down-sampler", downsamplerResponse(*GetParam().set, 256)},
    };
    for (const auto& routine : routines) {
        for (const ResponsePoint& point : responsePoints) {
            const double level = magnitudeDb(routine.h, point.frequency);
            EXPECT_GE(level, point.lowestDb) << routine.name << ", " << point.name;
            EXPECT_LE(level, point.highestDb) << routine.name << ", " << point.name;
        }
    }
}

// Superposition: the sum of two signals comes out as the sum of their
// outputs, to within the rounding of the recursions (a few units in the last
// place at the outputs' scale of about 1), for any two signals and both
// directions. Exact power-of-two scaling is checked above.
// The up-sampler's memory in four lanes gives the floats' bits, outputs and
// memory alike, for any input: signed zeros (where adding +0 past the last
// memory would show), huge values, infinities and NaN.
TEST_P(ResamplerResponse, UpsamplerInLanesGivesTheFloatsBits) {
    const ResamplerCoefficients k = coefficients(2, *GetParam().set);
    ResamplerState floats{};
    resamplerReset(&k, &floats, 0.0f);
    UpsamplerLanes lanes{Lanes{k.c1, k.c2, k.c3, k.c4}, Lanes{floats.z1, floats.z2, floats.z3, floats.z4}};
    const float specials[] = {0.0f, -0.0f, 1e38f, -1e38f, 1e-30f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int n = 0; n < 4000; ++n) {
        // Silences of either zero now and then, so the memory decays to
        // exact zeros; a special value rarely, after which the memory restarts.
        const int roll = static_cast<int>(random() % 1000);
        float x = roll < 600 ? sample(random) : roll < 800 ? 0.0f : roll < 995 ? -0.0f : specials[random() % 7];
        const float u = (x + x) * k.b0;
        const float expectedInput = upsampleInput(k, floats, u), actualInput = upsampleInput(k, lanes, u);
        const float expectedZero = upsampleZero(k, floats), actualZero = upsampleZero(k, lanes);
        ASSERT_EQ(bits(actualInput), bits(expectedInput)) << "sample " << n;
        ASSERT_EQ(bits(actualZero), bits(expectedZero)) << "sample " << n;
        const float memory[4] = {floats.z1, floats.z2, floats.z3, floats.z4};
        for (int i = 0; i < 4; ++i) ASSERT_EQ(bits(lanes.z[i]), bits(memory[i])) << "sample " << n << ", z" << i + 1;
        if (floats.z1 != floats.z1 || std::isinf(floats.z1)) {
            resamplerReset(&k, &floats, 0.0f);
            lanes.z = Lanes{floats.z1, floats.z2, floats.z3, floats.z4};
        }
    }
}

TEST_P(ResamplerResponse, OutputOfASumIsTheSumOfTheOutputs) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> a(512), b(512), sum(512);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = sample(random);
        b[i] = sample(random);
        sum[i] = a[i] + b[i];
    }
    // Seen: at most 2.25 units of 2^-23 over many seeds.
    const double tolerance = 8.0 * std::numeric_limits<float>::epsilon();
    for (int32_t ratio : {2, -2}) {
        const ResamplerCoefficientSet& set = *GetParam().set;
        Resampler ofA(ratio, set), ofB(ratio, set), ofSum(ratio, set);
        const std::vector<float> outA = ofA.process(a), outB = ofB.process(b), outSum = ofSum.process(sum);
        ASSERT_EQ(outSum.size(), outA.size());
        ASSERT_EQ(outSum.size(), outB.size());
        for (size_t i = 0; i < outSum.size(); ++i) {
            const double separate = static_cast<double>(outA[i]) + static_cast<double>(outB[i]);
            ASSERT_NEAR(outSum[i], separate, tolerance) << "ratio " << ratio << ", sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ResamplerResponse,
                         ::testing::Values(SetCase{"common", &resamplerCoefficientsCommon},
                                           SetCase{"macos", &resamplerCoefficientsMacos}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResamplerReset, FromZeroClearsTheStateAndThePhase) {
    for (int32_t ratio : {2, -2}) {
        Resampler r(ratio);
        r.process({0.3f, -0.7f, 0.2f});
        resamplerReset(&r.k, &r.state, 0.0f);
        EXPECT_EQ(bits(r.state.z1) | bits(r.state.z2) | bits(r.state.z3) | bits(r.state.z4), 0u)
            << "ratio " << ratio;
        if (ratio < 0) EXPECT_EQ(r.state.phase, 0);
    }
}

}  // namespace
