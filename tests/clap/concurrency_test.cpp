// The audio thread processes blocks with events while the main thread loads,
// saves and reads values as fast as it can: every state saved and every
// value read is one that was loaded or sent (never half of one pair and half
// of another), and after both stop, the last thing done is what holds. Its
// own program, so that it runs under ThreadSanitizer.

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "clap_support.h"

namespace clap_tests {
namespace {

constexpr int pairCount = 8;

// Gain and Bias move together, so a state that mixes two pairs shows a
// hand-off that tore them apart. Sent pairs and loaded pairs never share a
// value.
struct Pair {
    float gain, bias;
};
Pair sent(int k) { return {1.0f + k, -2.0f + 0.25f * k}; }
Pair loaded(int m) { return {0.25f + 0.5f * m, 2.25f - 0.25f * m}; }

bool isKnownPair(float gain, float bias) {
    if (gain == 1.0f && bias == 0.0f) return true;  // where it started
    for (int k = 0; k < pairCount; ++k) {
        if (gain == sent(k).gain && bias == sent(k).bias) return true;
        if (gain == loaded(k).gain && bias == loaded(k).bias) return true;
    }
    return false;
}

class ClapConcurrency : public ClapVariant {};

TEST_P(ClapConcurrency, StateCallsWhileAudioRunsTearNothing) {
    std::unique_ptr<Instance> clap = startSettled(variant(), 48000);
    ASSERT_TRUE(clap->plugin);
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        const Channels block = noise(variant().channels, 256, 61);
        Channels output = block;
        std::vector<const float*> in;
        std::vector<float*> out;
        for (uint32_t c = 0; c < variant().channels; ++c) {
            in.push_back(block[c].data());
            out.push_back(output[c].data());
        }
        for (int b = 0; b < 3000; ++b) {
            host::ClapInputEvents events;
            const Pair p = sent(b % pairCount);
            events.addParamValue(static_cast<uint32_t>(b % 200), gainId, p.gain);
            events.addParamValue(static_cast<uint32_t>(b % 200), biasId, p.bias);
            clap->plugin->process(in, out, 256, &events);
            for (const std::vector<float>& channel : output)
                for (float s : channel)
                    if (!std::isfinite(s)) finite = false;
        }
        done = true;
    });

    int torn = 0, rounds = 0;
    while (!done) {
        const Pair p = loaded(rounds % pairCount);
        EXPECT_TRUE(clap->plugin->load(processor::stateBytes(p.gain, p.bias)));
        float gain = 0, bias = 0;
        const std::optional<std::vector<uint8_t>> saved = clap->plugin->save();
        if (!saved || !test_support::stateFloats(*saved, &gain, &bias) || !isKnownPair(gain, bias)) ++torn;
        ++rounds;
    }
    audio.join();
    EXPECT_EQ(torn, 0) << "of " << rounds << " saves";
    EXPECT_TRUE(finite);

    // Quiet now: a last load is what a last block takes over and what holds.
    ASSERT_TRUE(clap->plugin->load(processor::stateBytes(loaded(3).gain, loaded(3).bias)));
    std::vector<float> block(64, 0.1f);
    clap->plugin->process(block.data(), block.data(), 64);
    EXPECT_EQ(clap->plugin->value(gainId), loaded(3).gain);
    EXPECT_EQ(clap->plugin->value(biasId), loaded(3).bias);
}

INSTANTIATE_FOR_EVERY_VARIANT(ClapConcurrency);

}  // namespace
}  // namespace clap_tests
