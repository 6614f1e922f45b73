// run() allocates nothing: this program puts its own malloc, calloc,
// realloc and free in front of the C library's and counts the calls whose
// return address lies in the LV2 module, while instances created through
// lilv run blocks with changing, out-of-range and NaN controls.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/lv2_plugin.h"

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

namespace {

const host::lv2::Plugin& plugin() {
    static const std::unique_ptr<host::lv2::Plugin> loaded = [] {
        std::string error;
        auto p = host::lv2::Plugin::load(EMBERDRIVE_LV2_BUNDLE, &error);
        if (!p) ADD_FAILURE() << error;
        return p;
    }();
    if (!loaded) std::abort();
    return *loaded;
}

// Counts the module's allocator calls made while it lives; the descriptor
// is static data of the module, so its address names the module's image.
class AllocatorCount {
public:
    explicit AllocatorCount(const LV2_Descriptor* descriptor) {
        Dl_info info;
        if (dladdr(descriptor, &info)) moduleBase = info.dli_fbase;
        allocatorCalls = 0;
        counting = true;
    }
    ~AllocatorCount() { counting = false; }
    long calls() const { return allocatorCalls.load(); }
};

TEST(Allocation, InstantiateIsCountedAndRunAllocatesNothing) {
    std::unique_ptr<host::lv2::Instance> probe = plugin().instantiate(48000);
    ASSERT_TRUE(probe);
    long atCreation = 0;
    std::unique_ptr<host::lv2::Instance> instance;
    {
        AllocatorCount scope(probe->descriptor());
        instance = plugin().instantiate(48000);
        atCreation = scope.calls();
    }
    ASSERT_TRUE(instance);
    // The record itself comes from the module's malloc: the count sees it.
    EXPECT_GE(atCreation, 1);

    float gain = 1.0f, bias = 0.0f;
    std::vector<float> input(4096, 0.25f), output(4096);
    instance->connect(plugin().port("gain")->index, &gain);
    instance->connect(plugin().port("bias")->index, &bias);
    instance->connect(plugin().port("in")->index, input.data());
    instance->connect(plugin().port("out")->index, output.data());
    instance->activate();
    const float controls[] = {4.0f, 0.1f, 100.0f, -3.0f, std::nanf(""), 9.5f, INFINITY};
    AllocatorCount scope(probe->descriptor());
    for (int call = 0; call < 64; ++call) {
        gain = controls[call % 7];
        bias = controls[(call + 3) % 7] * 0.2f;
        instance->run(call % 3 == 0 ? 1 : 512);
    }
    instance->connect(plugin().port("in")->index, nullptr);
    instance->run(64);
    EXPECT_EQ(scope.calls(), 0);
}

}  // namespace
