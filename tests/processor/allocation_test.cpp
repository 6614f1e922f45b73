// The audio path allocates nothing: this program puts its own malloc,
// calloc, realloc and free in front of the C library's, so the module's calls
// into the allocator land here, and counts the calls whose return address
// lies in the module. process() is driven through host objects that
// allocate nothing themselves, in the mono and in the stereo module.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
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
    explicit AllocatorCount(const ModuleVariant& variant)
        : test_support::AllocatorCount(test_support::variantFactory(variant).get()) {}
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

class NoAllocation : public testing::TestWithParam<std::tuple<Block, ModuleVariant>> {};

void PrintTo(const Block& block, std::ostream* out) { *out << block.name; }

TEST_P(NoAllocation, InProcess) {
    const Block& block = std::get<0>(GetParam());
    const ModuleVariant& variant = std::get<1>(GetParam());
    auto p = block.active ? startSettled(variant, 48000, 0.4, 0.6) : createProcessor(variant);
    ASSERT_TRUE(p);
    if (!block.active) ASSERT_EQ(p->initialize(), kResultOk);
    // Doubles' room in every channel, for the 64-bit block.
    std::vector<std::vector<double>> input(2, std::vector<double>(4096, 0.25)), output(2, std::vector<double>(4096));
    float* in[2] = {reinterpret_cast<float*>(input[0].data()), reinterpret_cast<float*>(input[1].data())};
    float* out[2] = {reinterpret_cast<float*>(output[0].data()), reinterpret_cast<float*>(output[1].data())};
    AudioBusBuffers inputBus{variant.channels, 0, {in}}, outputBus{variant.channels, 0, {out}};
    host::PointChanges changes;
    ProcessData data{};
    data.symbolicSampleSize = block.sampleSize;
    data.numSamples = block.samples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes.changes();

    {
        // The count sees this module: creating a record is one of its calls.
        AllocatorCount creation(variant);
        auto other = createProcessor(variant);
        ASSERT_GE(creation.calls(), 1) << "the allocator count does not see the " << variant.name << " module";
    }
    AllocatorCount scope(variant);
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
                         testing::Combine(testing::Values(Block{"settled", 512, true, kSample32, false},
                                                          Block{"automated", 512, true, kSample32, true},
                                                          Block{"oneSample", 1, true, kSample32, true},
                                                          Block{"longBlock", 4096, true, kSample32, true},
                                                          Block{"zeroSamples", 0, true, kSample32, true},
                                                          Block{"inactive", 512, false, kSample32, true},
                                                          Block{"doubles", 512, true, kSample64, true}),
                                          testing::ValuesIn(test_support::moduleVariants)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace processor
