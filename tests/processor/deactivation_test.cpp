// The audio thread sends a Gain change in each of its blocks while the main
// thread saves the state as fast as it can, so the audio thread's single
// attempt at the lock misses now and then. Then the host stops the audio
// thread and deactivates the processor: no block edge comes after the last
// one, so deactivation itself must hand the audio thread's values over, and
// a state saved then holds the last Gain sent. Its own program with the
// other threaded test, so that it runs under ThreadSanitizer.

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "host/parameter_changes.h"
#include "processor_support.h"

namespace processor {
namespace {

constexpr int runs = 20000;
constexpr int blocksPerRun = 50;
constexpr int blockLength = 4;

// Each block of a run sends its own Gain, so a save that holds any but the
// last one shows a change that deactivation dropped.
double sentGain(int block) { return (block + 1) / 64.0; }

// The two ways a host ends processing before it saves.
enum class Ending { setActiveFalse, setProcessingFalseThenSetActiveFalse };

TEST(Deactivation, HandsTheLastChangeOverToTheState) {
    auto p = startSettled(48000);
    ASSERT_TRUE(p);
    const float lastGain = static_cast<float>(golden::plainFromNormalized(0, sentGain(blocksPerRun - 1)));
    const std::vector<float> input = noise(blockLength, 7, 0.5f);
    int lost = 0, refused = 0;
    long contendedSaves = 0;
    for (int run = 0; run < runs; ++run) {
        const Ending ending = run % 2 ? Ending::setProcessingFalseThenSetActiveFalse : Ending::setActiveFalse;
        if (p->setActive(true) != kResultOk) ++refused;
        if (ending == Ending::setProcessingFalseThenSetActiveFalse) p->audioProcessor().setProcessing(1);
        std::atomic<bool> done{false};
        std::thread audio([&] {
            std::vector<float> output(blockLength);
            for (int b = 0; b < blocksPerRun; ++b) {
                host::ParameterChanges changes({{gainId, 0, sentGain(b)}});
                p->process(input.data(), output.data(), blockLength, changes.changes());
            }
            done = true;
        });
        while (!done) {
            if (!savedState(*p)) ++refused;
            ++contendedSaves;
        }
        audio.join();
        if (ending == Ending::setProcessingFalseThenSetActiveFalse) p->audioProcessor().setProcessing(0);
        if (p->setActive(false) != kResultOk) ++refused;
        const std::optional<StateValues> saved = savedState(*p);
        if (!saved || saved->gain != lastGain) ++lost;
    }
    std::printf("%d runs, %ld saves beside the audio thread: %d lost the last Gain, %d calls refused\n", runs,
                contendedSaves, lost, refused);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(lost, 0) << "of " << runs << " runs";
}

}  // namespace
}  // namespace processor
