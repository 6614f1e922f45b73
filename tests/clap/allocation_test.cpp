// The CLAP audio thread allocates nothing: process, flush while active and
// reset, counted at the C allocator (tests/support/allocator_count.h).

#include <gtest/gtest.h>

#include <vector>

#include "clap_support.h"
#include "tests/support/allocator_count.h"

namespace clap_tests {
namespace {

// Guards the zero expected in the other test: a counter blind to the module's allocations would
// report 0 there too, so creating an instance has to register here.
TEST(ClapAllocationCount, SeesTheModulesCalls) {
    long calls = 0;
    {
        test_support::AllocatorCount count(clapModule().entry());
        std::unique_ptr<Instance> clap = createInstance();
        calls = count.calls();
    }
    // The instance record comes from the module's malloc.
    EXPECT_GE(calls, 1);
}

class ClapAllocation : public ClapVariant {};

TEST_P(ClapAllocation, NoneOnTheAudioThread) {
    std::unique_ptr<Instance> clap = startSettled(variant(), 48000, 2.0, 0.5);
    std::unique_ptr<Instance> inactive = createInstance(variant());
    Channels block(variant().channels, std::vector<float>(4096, 0.25f)), output = block;
    std::vector<const float*> in;
    std::vector<float*> out, inPlace;
    for (uint32_t c = 0; c < variant().channels; ++c) {
        in.push_back(block[c].data());
        out.push_back(output[c].data());
        inPlace.push_back(block[c].data());
    }
    // The event lists are filled before counting starts, so building them stays outside the
    // measured stretch.
    std::vector<host::ClapInputEvents> events(64);
    for (int call = 0; call < 64; ++call) {
        // Gain lands on frames 0 to 6 and Bias on frame 100, so in short blocks events can lie
        // past the end: call 5 has 5 frames, with events at 5 and 100.
        events[call].addParamValue(call % 7, gainId, 0.5 + 0.1 * call);
        events[call].addParamValue(100, biasId, -1.0 + 0.03 * call);
    }
    test_support::AllocatorCount count(clapModule().entry());
    for (int call = 0; call < 64; ++call) {
        // Calls 0, 4, 8 and so on take 4096 frames, the others 1 to 63; no block is empty.
        const uint32_t frames = call % 4 == 0 ? 4096 : static_cast<uint32_t>(call);
        clap->plugin->process(in, out, frames, &events[call]);
        // Runs in place on block, so later calls read samples already processed here.
        clap->plugin->process({in.begin(), in.end()}, inPlace, frames);
        clap->plugin->flush(events[call]);
        inactive->plugin->process(in, out, frames, &events[call]);
        if (call % 16 == 0) clap->plugin->reset();
    }
    EXPECT_EQ(count.calls(), 0);
}

INSTANTIATE_FOR_EVERY_VARIANT(ClapAllocation);

}  // namespace
}  // namespace clap_tests
