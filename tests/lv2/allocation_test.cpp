// run() allocates nothing: the module's calls into the C allocator are
// counted (tests/support/allocator_count.h) while instances created through
// lilv run blocks with changing, out-of-range and NaN controls.

#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/lv2_plugin.h"
#include "tests/support/allocator_count.h"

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
using test_support::AllocatorCount;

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
