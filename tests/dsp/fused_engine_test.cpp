// The fused engine against the stage-by-stage composition of the same
// routines: for any input, any parameters and glides, any way of cutting the
// signal into calls, resets and bursts of non-finite samples, both give the
// same output bits and leave the same record behind.

#include <gtest/gtest.h>


#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "dsp/cpu_features.h"
#include "dsp/engine.h"
#include "dsp/engine_staged.h"
#include "hostile_signal.h"
#include "test_support.h"
#include "tests/support/float_register.h"

using testing_support::bits;

namespace {

// The record without the scratch array, which only the stage-by-stage
// engine uses.
void expectSameRecord(const Engine& fused, const Engine& staged, const std::string& where) {
    Engine a = fused, b = staged;
    std::memset(a.oversampled, 0, sizeof a.oversampled);
    std::memset(b.oversampled, 0, sizeof b.oversampled);
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "records differ " << where;
}

struct Mode {
    const char* name;
    uint64_t bits;  // the flush bits: flush-to-zero and denormals-are-zero, or aarch64's FZ
};

// The two builds of the fused loop, chosen by the record's flag.
struct Build {
    const char* name;
    uint8_t avx;
};

// aarch64 has the one build.
const Build builds[] = {
    {"Baseline", 0},
#if defined(__x86_64__)
    {"Avx", 1},
#endif
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }
void PrintTo(const Build& build, std::ostream* out) { *out << build.name; }

// The build the test holds to the stage-by-stage bits; false when this
// processor cannot run it.
bool runsHere(const Build& build) { return !build.avx || cpuRunsAvx(); }

class FusedEngine : public testing::TestWithParam<std::tuple<Mode, Build>> {};

TEST_P(FusedEngine, GivesTheStageByStageBitsForAnyCallsGlidesResetsAndBursts) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> gain(0.1f, 10.0f), bias(-2.5f, 2.5f);
    const float rates[] = {8000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};

    const auto [mode, build] = GetParam();
    if (!runsHere(build)) GTEST_SKIP() << "this processor runs no AVX";
    const test_support::FloatModeScope floatMode((test_support::floatControl() & ~test_support::flushBits) | mode.bits);
    for (int round = 0; round < 150; ++round) {
        const ResamplerCoefficientSet& set = round % 2 ? resamplerCoefficientsMacos : resamplerCoefficientsCommon;
        const float rate = rates[random() % 5];
        Engine fused = testing_support::activeEngine(gain(random), bias(random), rate, set);
        fused.avx = build.avx;
        Engine staged = fused;
        testing_support::Signal signal(random());
        std::vector<float> input, fusedOut, stagedOut;
        for (int call = 0; call < 120; ++call) {
            const std::string where = "round " + std::to_string(round) + ", call " + std::to_string(call);
            // Between calls: new targets (glides of either or both), now and
            // then a reset, as the processor's block edges and activations do.
            const uint32_t roll = random() % 16;
            if (roll < 3) {
                const float g = gain(random);
                engineSetParameter(&fused, 0, g);
                engineSetParameter(&staged, 0, g);
            }
            if (roll >= 2 && roll < 5) {
                const float b = bias(random);
                engineSetParameter(&fused, 1, b);
                engineSetParameter(&staged, 1, b);
            }
            if (roll == 15) {
                engineReset(&fused);
                engineReset(&staged);
            }
            // Mostly calls of 1 to 16 samples; sometimes whole blocks that
            // cross several chunk edges.
            const uint32_t count = random() % 8 ? 1 + random() % 16 : 17 + random() % 200;
            input.resize(count);
            for (float& x : input) x = signal.next();
            fusedOut.assign(count, 1.0f);
            stagedOut.assign(count, 2.0f);
            engineProcess(&fused, input.data(), fusedOut.data(), count);
            engineProcessStaged(&staged, input.data(), stagedOut.data(), count);
            for (uint32_t i = 0; i < count; ++i)
                ASSERT_EQ(bits(fusedOut[i]), bits(stagedOut[i])) << where << ", sample " << i;
            expectSameRecord(fused, staged, where);
            if (HasFatalFailure()) break;
        }
        if (HasFatalFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(FloatingPointModesAndBuilds, FusedEngine,
                         testing::Combine(testing::Values(Mode{"FlushToZeroAndDenormalsAreZero", test_support::flushBits},
                                                          Mode{"IeeeSubnormals", 0u}),
                                          testing::ValuesIn(builds)),
                         [](const testing::TestParamInfo<std::tuple<Mode, Build>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Targets no host parameter produces but the engine accepts: infinities,
// NaN, zeros of either sign, values far out of range. The fused glides test
// four steps at once for a snap; these are the values where that shortcut
// and the step-by-step glide could part.
struct EdgeTargets {
    const char* name;
    float gain, bias;
};

class FusedEngineTargets : public testing::TestWithParam<Build> {};

TEST_P(FusedEngineTargets, EdgeTargetsGiveTheStageByStageBits) {
    if (!runsHere(GetParam())) GTEST_SKIP() << "this processor runs no AVX";
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const EdgeTargets table[] = {
        {"gain +inf", inf, 0.5f},       {"gain -inf", -inf, 0.5f},   {"gain NaN", nan, 0.5f},
        {"gain +0", 0.0f, 0.5f},        {"gain -0", -0.0f, 0.5f},    {"gain 1e38", 1e38f, 0.5f},
        {"gain 1e-38", 1e-38f, 0.5f},   {"bias +inf", 2.0f, inf},    {"bias -inf", 2.0f, -inf},
        {"bias NaN", 2.0f, nan},        {"bias +0", 2.0f, 0.0f},     {"bias -0", 2.0f, -0.0f},
        {"bias 1e30", 2.0f, 1e30f},     {"both +inf", inf, inf},     {"both -0", -0.0f, -0.0f},
        {"gain NaN, bias -0", nan, -0.0f},
    };
    std::mt19937_64 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (const EdgeTargets& row : table) {
        // From a settled start, and from a start on the other zero.
        for (const float start : {0.3f, 0.0f}) {
            Engine fused = testing_support::activeEngine(start == 0.0f ? 1.0f : 4.0f, start);
            fused.avx = GetParam().avx;
            Engine staged = fused;
            engineSetParameter(&fused, 0, row.gain);
            engineSetParameter(&staged, 0, row.gain);
            engineSetParameter(&fused, 1, row.bias);
            engineSetParameter(&staged, 1, row.bias);
            for (const uint32_t count : {1u, 7u, 16u, 40u, 300u, 2000u}) {
                std::vector<float> input(count), fusedOut(count), stagedOut(count);
                for (float& x : input) x = sample(random);
                engineProcess(&fused, input.data(), fusedOut.data(), count);
                engineProcessStaged(&staged, input.data(), stagedOut.data(), count);
                const std::string where = std::string(row.name) + ", start " + std::to_string(start) +
                                          ", call of " + std::to_string(count);
                for (uint32_t i = 0; i < count; ++i)
                    ASSERT_EQ(bits(fusedOut[i]), bits(stagedOut[i])) << where << ", sample " << i;
                expectSameRecord(fused, staged, where);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, FusedEngineTargets, testing::ValuesIn(builds),
                         [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

// In place, the fused loop reads each input before it writes the output at
// the same place, also across its chunk edges.
TEST(FusedEngineBuffers, InPlaceEqualsSeparateBuffers) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<float> sample(-1.5f, 1.5f);
    std::vector<float> input(1000);
    for (float& x : input) x = sample(random);
    for (const uint32_t count : {1u, 2u, 3u, 15u, 16u, 17u, 33u, 1000u}) {
        Engine separate = testing_support::activeEngine(4.0f, 0.5f), inPlace = separate;
        engineSetParameter(&separate, 0, 7.0f);
        engineSetParameter(&inPlace, 0, 7.0f);
        std::vector<float> out(count), buffer(input.begin(), input.begin() + count);
        engineProcess(&separate, input.data(), out.data(), count);
        engineProcess(&inPlace, buffer.data(), buffer.data(), count);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(bits(buffer[i]), bits(out[i])) << count << ": " << i;
    }
}

}  // namespace
