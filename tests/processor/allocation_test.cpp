// The audio path allocates nothing: this program puts its own malloc,
// calloc, realloc and free in front of the C library's, so the module's calls
// into the allocator land here, and counts the calls whose return address
// lies in the module. process() is driven through host objects that
// allocate nothing themselves.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/point_changes.h"
#include "processor_support.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<const void*> moduleBase{nullptr};
std::atomic<long> allocatorCalls{0};

[[gnu::always_inline]] inline void count(const void* caller) {
    if (!counting.load(std::memory_order_relaxed)) return;
    Dl_info info;
    if (dladdr(caller, &info) && info.dli_fbase == moduleBase.load())
        allocatorCalls.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(size_t count_, size_t size) {
    count(__builtin_return_address(0));
    return __libc_calloc(count_, size);
}
void* realloc(void* pointer, size_t size) {
    count(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}
void free(void* pointer) {
    count(__builtin_return_address(0));
    __libc_free(pointer);
}
}

namespace processor {
namespace {

// Counts the module's allocator calls made while it lives.
class AllocatorCount {
public:
    AllocatorCount() {
        // The factory is static data of the module: its address names the
        // module's image.
        Dl_info info;
        if (dladdr(factory().get(), &info)) moduleBase = info.dli_fbase;
        allocatorCalls = 0;
        counting = true;
    }
    ~AllocatorCount() { counting = false; }
    long calls() const { return allocatorCalls.load(); }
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
