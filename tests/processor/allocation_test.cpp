// The audio path allocates nothing: this program puts its own malloc,
// calloc, realloc and free in front of the C library's, so the module's calls
// into the allocator land here, and counts the calls whose return address
// lies in the module. process() is driven through host objects that
// allocate nothing themselves.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/point_changes.h"
#include "processor_support.h"
#include "tests/support/allocator_count.h"

namespace processor {
namespace {

// Counts the module's allocator calls made while it lives. The factory is
// static data of the module: its address names the module's image.
class AllocatorCount : public test_support::AllocatorCount {
public:
    AllocatorCount() : test_support::AllocatorCount(factory().get()) {}
};

TEST(AllocatorCount, SeesTheModulesCallsAndOnlyThose) {
    long hostCalls = 0, moduleCalls = 0;
    {
        AllocatorCount scope;
        std::vector<int> hostMemory(1000, 1);
        hostCalls = scope.calls();
    }
    {
        AllocatorCount scope;
        auto p = createProcessor();
        ASSERT_TRUE(p);
        moduleCalls = scope.calls();
    }
    EXPECT_EQ(hostCalls, 0);
    // At least the record itself comes from the module's malloc.
    EXPECT_GE(moduleCalls, 1);
}

struct Block {
    const char* name;
    int32_t samples;
    bool active;
    int32_t sampleSize;
    bool changes;
};

class NoAllocation : public testing::TestWithParam<Block> {};

void PrintTo(const Block& block, std::ostream* out) { *out << block.name; }

TEST_P(NoAllocation, InProcess) {
    const Block& block = GetParam();
    auto p = block.active ? startSettled(48000, 0.4, 0.6) : createProcessor();
    if (!block.active) ASSERT_EQ(p->initialize(), kResultOk);
    std::vector<double> input(4096, 0.25), output(4096);
    float* in = reinterpret_cast<float*>(input.data());
    float* out = reinterpret_cast<float*>(output.data());
    AudioBusBuffers inputBus{1, 0, {&in}}, outputBus{1, 0, {&out}};
    host::PointChanges changes;
    ProcessData data{};
    data.symbolicSampleSize = block.sampleSize;
    data.numSamples = block.samples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes.changes();

    AllocatorCount scope;
    for (int call = 0; call < 64; ++call) {
        if (block.changes) {
            changes.set(gainId, call % 2 ? 0 : 7, 0.1 * (call % 10));
            changes.set(biasId, 0, 0.05 * (call % 20));
        }
        p->process(data);
    }
    EXPECT_EQ(scope.calls(), 0) << block.name;
}

INSTANTIATE_TEST_SUITE_P(Blocks, NoAllocation,
                         testing::Values(Block{"settled", 512, true, kSample32, false},
                                         Block{"automated", 512, true, kSample32, true},
                                         Block{"oneSample", 1, true, kSample32, true},
                                         Block{"longBlock", 4096, true, kSample32, true},
                                         Block{"zeroSamples", 0, true, kSample32, true},
                                         Block{"inactive", 512, false, kSample32, true},
                                         Block{"doubles", 512, true, kSample64, true}),
                         [](const testing::TestParamInfo<Block>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace processor
