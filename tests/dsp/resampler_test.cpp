#include "dsp/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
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
