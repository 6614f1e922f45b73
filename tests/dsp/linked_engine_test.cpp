// The two-channel engine against the one-channel engine on each channel: for
// different hostile signals on the two channels, any calls, glides and
// resets, each output channel has the one-channel engine's bits for that
// channel's input alone, and each record is the one-channel record. A bad
// sample in one channel (the signal holds NaN and infinities now and then)
// recovers that channel only: the other keeps the bits of its own mono run.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dsp/cpu_features.h"
#include "dsp/linked_engine.h"
#include "hostile_signal.h"
#include "test_support.h"
#include "tests/support/float_register.h"

using testing_support::bits;

namespace {

// The record without the scratch array, which only the stage-by-stage
// engine uses.
bool sameRecord(const Engine& a, const Engine& b) {
    // Compares raw bytes from the start of the record up to the scratch array, so two NaNs match
    // only with equal bits and +0 differs from -0. Padding counts too, which is why callers must
    // zero both records first.
    return std::memcmp(&a, &b, offsetof(Engine, oversampled)) == 0;
}

// One row of the suite: the label that ends the test name and the value forced into the engines'
// avx field.
struct Build {
    const char* name;
    // Nonzero also makes the test skip on a processor without AVX, before any engine runs.
    uint8_t avx;
};

// Googletest finds this overload by argument-dependent lookup and prints the label instead of the
// row's bytes.
void PrintTo(const Build& build, std::ostream* out) { *out << build.name; }

class LinkedEngineChannels : public testing::TestWithParam<Build> {};

// Drives one stereo engine and two mono engines in lock step through the same random settings,
// resets and call lengths, then compares samples and records after each call.
TEST_P(LinkedEngineChannels, EachChannelIsTheMonoEngineOnThatChannel) {
    const Build build = GetParam();
    if (build.avx && !cpuRunsAvx()) GTEST_SKIP() << "this processor runs no AVX";
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> gain(0.1f, 10.0f), bias(-2.5f, 2.5f);
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f};
    const test_support::FloatModeScope floatMode(test_support::floatControl() | test_support::flushBits);

    for (int round = 0; round < 60; ++round) {
        LinkedEngine stereo{};  // zeroed, so the records' padding compares equal too
        linkedEngineInitialize(&stereo, 2);
        Engine mono[2]{};
        for (int c = 0; c < 2; ++c) {
            // Set after initialization, so the row's choice replaces whatever the initializer left
            // there.
            stereo.channel[c].avx = build.avx;
            engineInitialize(&mono[c]);
            mono[c].avx = build.avx;
        }
        const float rate = rates[random() % 4];
        linkedEngineSetSampleRate(&stereo, rate);
        for (Engine& m : mono) engineSetSampleRate(&m, rate);
        // Both sides get rate, then reset, before the first samples; a different order on one side
        // could start the records apart.
        linkedEngineReset(&stereo);
        for (Engine& m : mono) engineReset(&m);
        // Each channel has its own seed and so its own stream; with equal inputs, samples leaking
        // across channels could go unnoticed.
        testing_support::Signal signals[2] = {testing_support::Signal(random()), testing_support::Signal(random())};
        std::vector<float> in[2], out[2], expected[2];
        for (int call = 0; call < 80; ++call) {
            const std::string where = "round " + std::to_string(round) + ", call " + std::to_string(call);
            // One roll from 0 to 15 picks the events before a call: 0 and 1 change the gain, 2
            // changes gain and bias together, 3 and 4 the bias, 15 resets, and 5 to 14 leave the
            // settings alone, so a glide can run on across calls.
            const uint32_t roll = random() % 16;
            if (roll < 3) {
                const float g = gain(random);
                linkedEngineSetParameter(&stereo, 0, g);
                for (Engine& m : mono) engineSetParameter(&m, 0, g);
            }
            if (roll >= 2 && roll < 5) {
                const float b = bias(random);
                linkedEngineSetParameter(&stereo, 1, b);
                for (Engine& m : mono) engineSetParameter(&m, 1, b);
            }
            if (roll == 15) {
                linkedEngineReset(&stereo);
                for (Engine& m : mono) engineReset(&m);
            }
            // Three calls in four are short, 1 to 40 samples; the rest have 41 to 640. The count
            // is never zero.
            const uint32_t count = random() % 4 ? 1 + random() % 40 : 41 + random() % 600;
            const bool inPlace = random() % 4 == 0;
            for (int c = 0; c < 2; ++c) {
                in[c].resize(count);
                for (float& x : in[c]) x = signals[c].next();
                // The copy sizes the output and is the input of an in-place call. Otherwise it is
                // old content that the engine must overwrite.
                out[c] = in[c];
                expected[c].resize(count);
                engineProcess(&mono[c], in[c].data(), expected[c].data(), count);
            }
            // In place, each channel reads and writes its own buffer; the mono engines have read
            // from the separate input, so their results are unaffected.
            const float* inputs[2] = {inPlace ? out[0].data() : in[0].data(), inPlace ? out[1].data() : in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            linkedEngineProcess(&stereo, inputs, outputs, count);
            for (int c = 0; c < 2; ++c) {
                for (uint32_t i = 0; i < count; ++i)
                    ASSERT_EQ(bits(out[c][i]), bits(expected[c][i]))
                        << where << ", channel " << c << ", sample " << i << " of " << count;
                // Checked after each call, so state that drifts apart fails here even before it
                // reaches an output sample.
                ASSERT_TRUE(sameRecord(stereo.channel[c], mono[c])) << where << ", channel " << c;
            }
        }
    }
}

// The comma sits inside the condition with the second row, so the list stays valid where only the
// baseline is built.
INSTANTIATE_TEST_SUITE_P(Builds, LinkedEngineChannels,
                         testing::Values(Build{"Baseline", 0}
#if defined(__x86_64__)
                                         ,
                                         Build{"Avx", 1}
#endif
                                         ),
                         [](const auto& info) { return std::string(info.param.name); });

// Only output samples are compared here, so the linked engine needs no zeroing for its padding.
TEST(LinkedEngine, OneChannelIsTheMonoEngine) {
    const test_support::FloatModeScope floatMode(test_support::floatControl() | test_support::flushBits);
    LinkedEngine linked;
    linkedEngineInitialize(&linked, 1);
    EXPECT_EQ(linked.channels, 1u);
    // This helper sets gain, bias, the default rate of 48000 and then resets; the linked engine
    // below gets the same steps in the same order.
    Engine mono = testing_support::activeEngine(4.0f, 0.5f);
    linkedEngineSetParameter(&linked, 0, 4.0f);
    linkedEngineSetParameter(&linked, 1, 0.5f);
    linkedEngineSetSampleRate(&linked, 48000.0f);
    linkedEngineReset(&linked);
    std::vector<float> input(300), expected(300), actual(300);
    testing_support::Signal signal(7);
    for (float& x : input) x = signal.next();
    engineProcess(&mono, input.data(), expected.data(), 300);
    const float* inputs[1] = {input.data()};
    float* outputs[1] = {actual.data()};
    linkedEngineProcess(&linked, inputs, outputs, 300);
    for (size_t i = 0; i < input.size(); ++i) ASSERT_EQ(bits(actual[i]), bits(expected[i])) << "sample " << i;
}

}  // namespace
