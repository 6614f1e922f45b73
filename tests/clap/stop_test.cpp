// The audio thread sends a Gain change in each of its blocks and then ends
// processing in one of the ways a host does, while the main thread reads the
// value and saves the state as fast as it can. Once processing has stopped
// or a flush has returned, no later block edge comes to share what the last
// one could not, and the value read and the state saved must both hold the
// last Gain sent. Its own program with the other threaded test, so that it
// runs under ThreadSanitizer.

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "clap_support.h"

namespace clap_tests {
namespace {

constexpr int runs = 20000;
constexpr int blocksPerRun = 50;
constexpr uint32_t blockLength = 4;

// Each block of a run sends its own Gain, and the ending's flush one more,
// so a value that is not the last one sent shows a change left behind.
float sentGain(int block) { return 0.125f + 0.125f * static_cast<float>(block); }

// How the host ends a run, and what the last Gain is then.
enum class Ending {
    stopProcessing,                // still active when read
    stopProcessingThenDeactivate,  // inactive when read
    flushAfterStopping,            // active, not processing, the last Gain sent by flush
};
constexpr Ending endings[] = {Ending::stopProcessing, Ending::stopProcessingThenDeactivate, Ending::flushAfterStopping};

float savedGain(const host::ClapPlugin& plugin) {
    float gain = 0, bias = 0;
    const std::optional<std::vector<uint8_t>> saved = plugin.save();
    return saved && test_support::stateFloats(*saved, &gain, &bias) ? gain : -1.0f;
}

TEST(ClapStop, TheLastChangeHoldsOnceProcessingEnds) {
    std::unique_ptr<Instance> clap = startSettled(48000);
    ASSERT_TRUE(clap->plugin);
    host::ClapPlugin& plugin = *clap->plugin;
    clap->plugin->stopProcessing();
    const std::vector<float> input = processor::noise(blockLength, 9, 0.5f);
    int lostValue[3] = {}, lostSave[3] = {};
    std::atomic<int> refused{0};
    long contendedReads = 0;
    for (int run = 0; run < runs; ++run) {
        const Ending ending = endings[run % 3];
        if (!plugin.active() && !plugin.activate(48000)) ++refused;
        const float lastGain = ending == Ending::flushAfterStopping ? sentGain(blocksPerRun) : sentGain(blocksPerRun - 1);
        std::atomic<bool> done{false};
        std::thread audio([&] {
            if (!plugin.startProcessing()) ++refused;
            std::vector<float> output(blockLength);
            for (int b = 0; b < blocksPerRun; ++b) {
                host::ClapInputEvents events;
                events.addParamValue(0, gainId, sentGain(b));
                plugin.process(input.data(), output.data(), blockLength, &events);
            }
            plugin.stopProcessing();
            if (ending == Ending::flushAfterStopping) {
                host::ClapInputEvents events;
                events.addParamValue(0, gainId, sentGain(blocksPerRun));
                plugin.flush(events);
            }
            done = true;
        });
        // Reading goes on past the ending, until the audio thread is done.
        while (!done) {
            if (!plugin.value(gainId) || savedGain(plugin) < 0) ++refused;
            ++contendedReads;
        }
        audio.join();
        if (ending == Ending::stopProcessingThenDeactivate) plugin.deactivate();
        const int e = static_cast<int>(ending);
        if (plugin.value(gainId) != static_cast<double>(lastGain)) ++lostValue[e];
        if (savedGain(plugin) != lastGain) ++lostSave[e];
    }
    std::printf("%d runs, %ld reads beside the audio thread, %d refused; lost by get_value / state.save: "
                "stop %d/%d, stop and deactivate %d/%d, flush after stop %d/%d\n",
                runs, contendedReads, refused.load(), lostValue[0], lostSave[0], lostValue[1], lostSave[1], lostValue[2],
                lostSave[2]);
    EXPECT_EQ(refused.load(), 0);
    for (Ending ending : endings) {
        const int e = static_cast<int>(ending);
        EXPECT_EQ(lostValue[e], 0) << "get_value, ending " << e;
        EXPECT_EQ(lostSave[e], 0) << "state.save, ending " << e;
    }
}

}  // namespace
}  // namespace clap_tests
