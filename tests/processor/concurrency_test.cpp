// One thread processes blocks with automation while another loads and saves
// the state as fast as it can: every saved state is one that was loaded or
// automated (never half of one and half of another, never a value that was
// not sent), nothing is lost, and the audio stays finite; in the mono and in
// the stereo module. Built as its own program so that it can run under
// ThreadSanitizer.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "golden.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "processor_support.h"

namespace processor {
namespace {

constexpr int pairCount = 8;

struct Pair {
    double gainNormalized, biasNormalized;
    StateValues plain() const {
        return {golden::plainFromNormalized(0, gainNormalized), golden::plainFromNormalized(1, biasNormalized)};
    }
};

// Automation moves Gain and Bias together, so a saved state that mixes two
// pairs shows a hand-off that tore them apart.
Pair automated(int k) { return {(k + 1) / 10.0, 0.05 + k / 10.0}; }
StateValues loaded(int m) { return {0.25f + 0.5f * static_cast<float>(m), 2.25f - 0.5f * static_cast<float>(m)}; }

class Concurrency : public testing::TestWithParam<ModuleVariant> {};

TEST_P(Concurrency, StateCallsWhileAudioRunsLoseAndTearNothing) {
    const int32_t channels = GetParam().channels;
    auto p = startSettled(GetParam(), 48000);
    ASSERT_TRUE(p);
    std::vector<StateValues> allowed = {{1.0f, 0.0f}};
    for (int k = 0; k < pairCount; ++k) allowed.push_back(automated(k).plain());
    for (int m = 0; m < pairCount; ++m) allowed.push_back(loaded(m));

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    bool audioFinite = true;
    std::thread audio([&] {
        // Every channel its own signal and its own output.
        std::vector<std::vector<float>> inputs, outputs(static_cast<size_t>(channels), std::vector<float>(64));
        std::vector<const float*> in;
        std::vector<float*> out;
        for (int32_t c = 0; c < channels; ++c) {
            inputs.push_back(noise(64, 5 + static_cast<uint32_t>(c), 1.0f));
            in.push_back(inputs.back().data());
            out.push_back(outputs[static_cast<size_t>(c)].data());
        }
        for (int i = 0; !stop.load(); ++i) {
            const Pair pair = automated(i % pairCount);
            // Every third block sends its pair as points inside the block.
            const int32_t offset = i % 3 == 0 ? 10 : 0;
            host::ParameterChanges changes({{gainId, offset, pair.gainNormalized}, {biasId, offset, pair.biasNormalized}});
            p->process(in.data(), out.data(), channels, 64, changes.changes());
            for (const std::vector<float>& output : outputs)
                for (float s : output) audioFinite = audioFinite && std::isfinite(s);
            blocks.fetch_add(1);
        }
    });

    long saves = 0, savedLoaded = 0, savedAutomated = 0, refused = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int j = 0; std::chrono::steady_clock::now() < end; ++j) {
        if (j % 2 == 0) {
            const StateValues state = loaded((j / 2) % pairCount);
            if (loadState(*p, state.gain, state.bias) != kResultOk) ++refused;
            continue;
        }
        const std::optional<StateValues> saved = savedState(*p);
        ++saves;
        if (!saved || std::find(allowed.begin(), allowed.end(), *saved) == allowed.end()) {
            ADD_FAILURE() << "save " << saves << " wrote " << describe(saved);
            break;
        }
        const bool wasLoaded = std::find(allowed.begin() + 1 + pairCount, allowed.end(), *saved) != allowed.end();
        ++(wasLoaded ? savedLoaded : savedAutomated);
    }
    stop = true;
    audio.join();

    std::printf("%ld blocks, %ld saves: %ld of a loaded state, %ld of automation\n", blocks.load(), saves,
                savedLoaded, savedAutomated);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(audioFinite);
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(savedLoaded, 0) << "the state calls never met a loaded state";
    EXPECT_GT(savedAutomated, 0) << "the state calls never met the automation";

    // Nothing is lost once the threads are apart: a loaded state survives a
    // block without changes, and automation after it wins.
    ASSERT_EQ(loadState(*p, 4.0f, -2.0f), kResultOk);
    std::vector<std::vector<float>> samples(static_cast<size_t>(channels), std::vector<float>(64, 0.25f));
    std::vector<float*> inPlace;
    for (std::vector<float>& channel : samples) inPlace.push_back(channel.data());
    const std::vector<const float*> sameInput(inPlace.begin(), inPlace.end());
    ASSERT_EQ(p->process(sameInput.data(), inPlace.data(), channels, 64), kResultOk);
    EXPECT_EQ(savedState(*p), (StateValues{4.0f, -2.0f})) << describe(savedState(*p));
    host::ParameterChanges changes({{gainId, 0, automated(3).gainNormalized}, {biasId, 0, automated(3).biasNormalized}});
    ASSERT_EQ(p->process(sameInput.data(), inPlace.data(), channels, 64, changes.changes()), kResultOk);
    EXPECT_EQ(savedState(*p), automated(3).plain()) << describe(savedState(*p));
}

INSTANTIATE_TEST_SUITE_P(Modules, Concurrency, testing::ValuesIn(test_support::moduleVariants),
                         test_support::variantName<testing::TestParamInfo<ModuleVariant>>);

}  // namespace
}  // namespace processor
