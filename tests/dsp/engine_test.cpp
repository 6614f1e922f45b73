/*
 * Pins down the engine's behaviour, mostly bit for bit, through plain functions that work on one
 * caller-owned struct. Set-up writes targets and coefficients, the sample rate fixes the smoothing
 * pole, reset brings the running state to the targets, and processing then moves that state sample
 * by sample. Engines filled with garbage show what set-up and reset write. Twin engines given the
 * same input show that chunk size, shared buffers and long runs leave the output unchanged.
 */
#include "dsp/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "dsp/fastmath.h"
#include "test_support.h"

using testing_support::activeEngine;
using testing_support::bits;

namespace {

// The engine is never cleared by its owner; fill it with a pattern so a field
// that set-up forgets shows up.
Engine garbageEngine() {
    Engine engine;
    // The pattern makes every float a nonzero number, so a field left unset cannot pass for one
    // that was cleared. Overwriting raw bytes requires Engine to stay trivially copyable.
    std::memset(&engine, 0xA5, sizeof engine);
    return engine;
}

// Compares floats by representation, so 0.0 and -0.0 differ. Padding would count as well, so the
// engines compared should start as copies of one another.
bool sameBytes(const Engine& a, const Engine& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The engine carries its state from call to call; 100 samples go in as six chunks of 16 and one of
// 4. The chunk must not be 0, or the loop would not advance.
std::vector<float> process(Engine& engine, const std::vector<float>& input, uint32_t chunk = 16) {
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += chunk) {
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(chunk, input.size() - at));
        engineProcess(&engine, input.data() + at, output.data() + at, count);
    }
    return output;
}

std::vector<float> noise(uint64_t seed, size_t length, float amplitude = 1.0f) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> sample(-amplitude, amplitude);
    std::vector<float> signal(length);
    for (float& x : signal) x = sample(random);
    return signal;
}

TEST(EngineInitialize, SetsTheFixedFieldsAndThePlatformCoefficients) {
    Engine engine = garbageEngine();
    engineInitialize(&engine);
    EXPECT_EQ(bits(engine.smoothingCutoff), 0x41FEA5D6u);
    EXPECT_EQ(bits(engine.stickyThreshold), 0x3A83126Fu);
    EXPECT_EQ(engine.gainTarget, 1.0f);
    // The bit comparison asks for positive zero; a comparison by value would accept -0.0 too.
    EXPECT_EQ(bits(engine.biasTarget), 0u);
    EXPECT_EQ(engine.gainCompensation, 1);
    EXPECT_EQ(engine.upsampler.ratio, 2);
    EXPECT_EQ(engine.downsampler.ratio, -2);
    // The build passes the library's choice on to this test.
#if defined(__APPLE__) || (defined(EMBERDRIVE_MACOS_COEFFICIENTS) && EMBERDRIVE_MACOS_COEFFICIENTS)
    const ResamplerCoefficientSet& platform = resamplerCoefficientsMacos;
#else
    const ResamplerCoefficientSet& platform = resamplerCoefficientsCommon;
#endif
    EXPECT_EQ(enginePlatformCoefficients(), &platform);
    for (const ResamplerCoefficients* k : {&engine.upsampler, &engine.downsampler}) {
        EXPECT_EQ(bits(k->b0), bits(platform.b0));
        EXPECT_EQ(bits(k->c1), bits(platform.c1));
        EXPECT_EQ(bits(k->c2), bits(platform.c2));
        EXPECT_EQ(bits(k->c3), bits(platform.c3));
        EXPECT_EQ(bits(k->c4), bits(platform.c4));
    }
}

TEST(EngineInitialize, TakesTheChosenCoefficientSet) {
    Engine engine = garbageEngine();
    engineInitializeWithCoefficients(&engine, &resamplerCoefficientsMacos);
    EXPECT_EQ(bits(engine.upsampler.c1), 0x36A4A7A3u);
    EXPECT_EQ(bits(engine.downsampler.c3), 0x358A571Cu);
    EXPECT_EQ(bits(engine.downsampler.c4), 0xBC90B5C6u);
    EXPECT_EQ(bits(engine.upsampler.c2), 0xBEF8D8C4u);
}

TEST(EngineInitialize, LeavesTheRunningStateAlone) {
    Engine engine = garbageEngine();
    const Engine before = engine;
    engineInitialize(&engine);
    // The garbage must survive set-up, so an engine is not ready to process until a reset has
    // filled the running state.
    EXPECT_EQ(bits(engine.gainValue), bits(before.gainValue));
    EXPECT_EQ(bits(engine.previousInput), bits(before.previousInput));
    EXPECT_EQ(bits(engine.upsamplerState.z1), bits(before.upsamplerState.z1));
}

TEST(EngineSetParameter, RoutesByIndexAndIgnoresTheRest) {
    Engine engine = activeEngine(1.0f, 0.0f);
    Engine expected = engine;
    // Index 2 is the first past the two parameters. 1 << 32 would turn into 0, the gain, if the
    // index were cut to 32 bits.
    for (uint64_t index : {uint64_t{2}, uint64_t{3}, uint64_t{1} << 32,
                           std::numeric_limits<uint64_t>::max()}) {
        engineSetParameter(&engine, index, 7.0f);
        EXPECT_TRUE(sameBytes(engine, expected)) << "index " << index;
    }
    engineSetParameter(&engine, 0, 4.0f);
    // The copy receives the one expected change by hand, so the byte comparison shows that the
    // gain target moved and nothing else did.
    expected.gainTarget = 4.0f;
    EXPECT_TRUE(sameBytes(engine, expected));
    engineSetParameter(&engine, 1, -2.0f);
    expected.biasTarget = -2.0f;
    EXPECT_TRUE(sameBytes(engine, expected));  // smoothed values untouched
}

TEST(EngineSetSampleRate, DerivesThePoleFromTheOversampledRate) {
    Engine engine = garbageEngine();
    engineInitialize(&engine);
    // The engine smooths at twice the host rate, so 48000 here means 96000 smoothing steps per
    // second.
    engineSetSampleRate(&engine, 48000.0f);
    EXPECT_EQ(engine.smoothingPole, 0.99791294f);
    EXPECT_EQ(bits(engine.stickyThresholdSquared), 0x358637BEu);
}

TEST(EngineReset, SettlesTheGlidesAndClearsTheMemory) {
    Engine engine = garbageEngine();
    engineInitialize(&engine);
    engineSetParameter(&engine, 0, 2.0f);
    engineSetParameter(&engine, 1, 1.0f);
    engineSetSampleRate(&engine, 44100.0f);
    engineReset(&engine);
    EXPECT_EQ(engine.gainValue, 2.0f);
    EXPECT_EQ(engine.biasValue, 1.0f);
    EXPECT_EQ(bits(engine.biasOffset), bits(saturationCurve(1.0f)));
    EXPECT_EQ(bits(engine.gainReciprocal), bits(fastReciprocal(2.0f)));
    // Reset leaves the curve as if silence had gone before: with input 0 the curve sees the bias
    // alone, here 1, so the previous input is 1 and the stored integral belongs to it.
    EXPECT_EQ(engine.previousInput, 1.0f);
    EXPECT_EQ(bits(engine.previousIntegral), bits(saturationIntegral(1.0f)));
    for (const ResamplerState* s : {&engine.upsamplerState, &engine.downsamplerState}) {
        // The combined bits are 0 just when all four memories are positive zero.
        EXPECT_EQ(bits(s->z1) | bits(s->z2) | bits(s->z3) | bits(s->z4), 0u);
    }
    EXPECT_EQ(engine.downsamplerState.phase, 0);
}

TEST(EngineReset, TwiceIsOnce) {
    Engine once = activeEngine(3.0f, -1.0f);
    process(once, noise(1, 100));
    Engine twice = once;
    engineReset(&once);
    engineReset(&twice);
    engineReset(&twice);
    EXPECT_TRUE(sameBytes(once, twice));
}

TEST(EngineReset, EndsAGlideInProgressAtItsTarget) {
    Engine engine = activeEngine(1.0f, 0.0f);
    engineSetParameter(&engine, 0, 10.0f);
    process(engine, noise(3, 64));
    // Makes sure there is a glide to end: 64 samples are 128 smoothing steps, far fewer than the
    // 3257 that going from 1 to 10 takes at 48000.
    ASSERT_NE(engine.gainValue, 10.0f);
    engineSetSampleRate(&engine, 48000.0f);
    engineReset(&engine);
    EXPECT_EQ(engine.gainValue, 10.0f);
}

TEST(EngineSetSampleRate, AHigherRateGlidesLonger) {
    // Returns a number of 16-sample chunks, not samples.
    auto glideSamples = [](float rate) {
        Engine engine = activeEngine(1.0f, 0.0f, rate);
        engineSetParameter(&engine, 0, 10.0f);
        const std::vector<float> silence(16, 0.0f);
        std::vector<float> out(16);
        int chunks = 0;
        // The loop ends on exact equality, so the smoothed gain has to land on its target, not
        // just come near it; the cap of 10000 keeps a glide that does not land from hanging the
        // test.
        while (engine.gainValue != engine.gainTarget && chunks < 10000) {
            engineProcess(&engine, silence.data(), out.data(), 16);
            ++chunks;
        }
        return chunks;
    };
    // Each chunk of 16 samples makes 32 smoothing steps at the doubled rate. Rounded up, 3257
    // steps need 3288 / 32 = 102 chunks.
    EXPECT_EQ(glideSamples(48000.0f), (3257 + 31) / 32);
    EXPECT_GT(glideSamples(96000.0f), glideSamples(48000.0f));
    EXPECT_LT(glideSamples(44100.0f), glideSamples(48000.0f));
}

// Right after reset, silence comes out as exact zeros at any settled gain and
// bias: the bias offset is removed and the down-sampler starts in phase.
TEST(EngineProcess, SilenceInGivesExactSilenceOutAtAnySetting) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::vector<std::pair<float, float>> settings;
    for (float gain : {0.1f, 0.5f, 1.0f, 2.0f, 10.0f}) {
        for (float bias : {-2.5f, -1.0f, 0.0f, 1.0f, 2.5f}) settings.emplace_back(gain, bias);
    }
    std::uniform_real_distribution<float> gain(0.1f, 10.0f), bias(-2.5f, 2.5f);
    for (int i = 0; i < 100; ++i) settings.emplace_back(gain(random), bias(random));
    const std::vector<float> silence(256, 0.0f);
    for (auto [g, b] : settings) {
        for (const ResamplerCoefficientSet* set :
             {&resamplerCoefficientsCommon, &resamplerCoefficientsMacos}) {
            Engine engine = activeEngine(g, b, 44100.0f, *set);
            const std::vector<float> out = process(engine, silence);
            for (size_t i = 0; i < out.size(); ++i) {
                // Zero bits rule out -0.0 as well as a tiny residue of the bias.
                ASSERT_EQ(bits(out[i]), 0u) << "gain " << g << ", bias " << b << ", sample " << i;
            }
        }
    }
}

// The engine works sample by sample, so where the host cuts a signal into
// chunks changes no bit of the output.
TEST(EngineProcess, OutputDoesNotDependOnChunkSplitting) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<uint32_t> chunkLength(1, 16);
    std::uniform_real_distribution<float> gain(0.1f, 10.0f), bias(-2.5f, 2.5f);
    for (int round = 0; round < 20; ++round) {
        const float g = gain(random), b = bias(random);
        const std::vector<float> input = noise(random(), 1500, 1.5f);
        Engine whole = activeEngine(g, b), pieces = activeEngine(g, b);
        // A glide in progress too: the same change on both, at the same sample.
        engineSetParameter(&whole, 0, 10.0f - g + 0.1f);
        // The new target mirrors g within the gain's range: 0.1 leads to 10 and 10 to 0.1, while
        // near 5.05 the glide is very short.
        engineSetParameter(&pieces, 0, 10.0f - g + 0.1f);
        const std::vector<float> expected = process(whole, input);
        std::vector<float> actual(input.size());
        for (size_t at = 0; at < input.size();) {
            const uint32_t count =
                std::min<uint32_t>(chunkLength(random), static_cast<uint32_t>(input.size() - at));
            engineProcess(&pieces, input.data() + at, actual.data() + at, count);
            at += count;
        }
        for (size_t i = 0; i < input.size(); ++i) {
            ASSERT_EQ(bits(actual[i]), bits(expected[i]))
                << "round " << round << ", gain " << g << ", bias " << b << ", sample " << i;
        }
    }
}

TEST(EngineProcess, InputAndOutputMayShareMemory) {
    const std::vector<float> input = noise(5, 333, 1.2f);
    Engine separate = activeEngine(4.0f, 0.5f), inPlace = activeEngine(4.0f, 0.5f);
    const std::vector<float> expected = process(separate, input);
    std::vector<float> buffer = input;
    for (size_t at = 0; at < buffer.size(); at += 16) {
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(16, buffer.size() - at));
        // The output overwrites the input just read. 333 samples end in a chunk of 13, so a
        // partial chunk is covered in place too.
        engineProcess(&inPlace, buffer.data() + at, buffer.data() + at, count);
    }
    for (size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(bits(buffer[i]), bits(expected[i])) << i;
}

TEST(EngineProcess, ALongRunIsCutIntoChunksInsteadOfOverflowing) {
    const std::vector<float> input = noise(6, 100, 0.9f);
    Engine chunked = activeEngine(2.0f, 0.25f), longRun = activeEngine(2.0f, 0.25f);
    const std::vector<float> expected = process(chunked, input);
    std::vector<float> actual(input.size());
    // One call gets 100 samples, more than the 16 of the reference run's chunks, and must give the
    // same bits.
    engineProcess(&longRun, input.data(), actual.data(), static_cast<uint32_t>(input.size()));
    for (size_t i = 0; i < input.size(); ++i) ASSERT_EQ(bits(actual[i]), bits(expected[i])) << i;
}

TEST(EngineProcess, SmallSignalsPassWithUnityGainAtAnyGain) {
    // At bias 0 the curve's slope is 1 and the gain is divided out again; a
    // quiet low tone comes through the filters and the curve nearly unchanged.
    std::vector<float> tone(2048);
    // Amplitude 0.001 keeps the signal at 0.01 even with gain 10, where the curve is nearly
    // straight; 2048 samples are about a third of a period.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.001f * std::sin(0.001f * i);
    for (float gain : {0.1f, 1.0f, 10.0f}) {
        Engine engine = activeEngine(gain, 0.0f);
        const std::vector<float> out = process(engine, tone);
        // The first half is left out so the filters can settle from their cleared memory.
        for (size_t i = 1024; i < tone.size(); ++i) {
            // The tolerance is 1 percent of the peak. The tone moves by at most 1e-6 per sample,
            // so a filter delay of a few samples fits in it.
            ASSERT_NEAR(out[i], tone[i], 1e-5f) << "gain " << gain << ", sample " << i;
        }
    }
}

}  // namespace
