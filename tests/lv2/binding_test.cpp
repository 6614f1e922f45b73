// The LV2 binding's behaviour, through lilv as hosts load it, against the
// VST3 processor of the same build: the same rates refused, the same bits
// settled and while gliding, controls clamped, NaN refused, in place, the
// host's float environment kept, and calls no good host makes survived.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/lv2_plugin.h"
#include "params/parameters.h"
#include "processor_support.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

using processor::bitsEqual;
using processor::noise;

const std::vector<float>& input() {
    static const std::vector<float> signal = noise(512, 19, 1.5f);
    return signal;
}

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

uint32_t portOf(const char* symbol) {
    const host::lv2::Port* port = plugin().port(symbol);
    EXPECT_NE(port, nullptr) << symbol;
    return port ? port->index : 0;
}

// An instance with its own control values, run in blocks as a host runs it.
class Instance {
public:
    explicit Instance(double rate = 48000, float gain = 1.0f, float bias = 0.0f) : gain_(gain), bias_(bias) {
        instance_ = plugin().instantiate(rate);
        if (!instance_) return;
        instance_->connect(portOf("gain"), &gain_);
        instance_->connect(portOf("bias"), &bias_);
        instance_->connect(portOf("in"), &scratch_);
        instance_->connect(portOf("out"), &scratch_);
        instance_->activate();
    }
    explicit operator bool() const { return instance_ != nullptr; }
    host::lv2::Instance& lv2() { return *instance_; }

    void set(float gain, float bias) {
        gain_ = gain;
        bias_ = bias;
    }
    std::vector<float> run(const std::vector<float>& in, size_t block = 64) {
        std::vector<float> out(in.size(), processor::unwritten);
        for (size_t start = 0; start < in.size(); start += block) {
            const size_t count = std::min(block, in.size() - start);
            instance_->connect(portOf("in"), const_cast<float*>(in.data() + start));
            instance_->connect(portOf("out"), out.data() + start);
            instance_->run(static_cast<uint32_t>(count));
        }
        return out;
    }

private:
    float gain_, bias_, scratch_ = 0.0f;
    std::unique_ptr<host::lv2::Instance> instance_;
};

std::vector<float> vst3Settled(double rate, double gain, double bias, const std::vector<processor::Automation>& changes = {}) {
    auto p = processor::startSettled(rate, processor::gainNormalized(gain), processor::biasNormalized(bias));
    return processor::render(*p, input(), 64, changes);
}

std::vector<float> slice(const std::vector<float>& samples, size_t start, size_t count) {
    return {samples.begin() + static_cast<long>(start), samples.begin() + static_cast<long>(start + count)};
}

TEST(Instantiate, RefusesExactlyTheRatesTheVst3SetUpRefuses) {
    const double rates[] = {48000, 44100, 1234.5678, 0, -48000, std::nan(""), INFINITY, -INFINITY,
                            1e-45, FLT_MIN, FLT_MIN / 2, 858857, 859192.9375, 1.40209344e9, 1e39};
    for (const double rate : rates) {
        auto vst3 = processor::createProcessor();
        ASSERT_EQ(vst3->initialize(), kResultOk);
        host::ProcessorSetup setup;
        setup.sampleRate = rate;
        const bool vst3Accepts = vst3->setupProcessing(setup) == kResultOk;
        EXPECT_EQ(plugin().instantiate(rate) != nullptr, vst3Accepts) << "at " << rate << " Hz";
        vst3->terminate();
    }
}

struct Setting {
    double rate;
    float gain, bias;
};

TEST(Run, StartsSettledOnTheControlsAsTheSettledVst3Processor) {
    for (const Setting s : {Setting{48000, 4.0f, 0.3f}, Setting{44100, 9.7f, -1.9f}, Setting{96000, 0.1f, 2.5f}}) {
        Instance lv2(s.rate, s.gain, s.bias);
        ASSERT_TRUE(lv2);
        EXPECT_TRUE(bitsEqual(vst3Settled(s.rate, s.gain, s.bias), lv2.run(input())))
            << "Gain " << s.gain << ", Bias " << s.bias << " at " << s.rate << " Hz";
    }
}

// A change at 64 and another while that glide runs, at 192.
TEST(Run, AChangedControlGlidesAsAVst3ChangeAtTheBlockStart) {
    Instance lv2;
    std::vector<float> out = lv2.run(slice(input(), 0, 64));
    lv2.set(7.0f, -1.0f);
    for (const float s : lv2.run(slice(input(), 64, 128))) out.push_back(s);
    lv2.set(2.0f, 0.5f);
    for (const float s : lv2.run(slice(input(), 192, 320))) out.push_back(s);
    const std::vector<processor::Automation> changes = {
        {64, kParamGainId, processor::gainNormalized(7.0)}, {64, kParamBiasId, processor::biasNormalized(-1.0)},
        {192, kParamGainId, processor::gainNormalized(2.0)}, {192, kParamBiasId, processor::biasNormalized(0.5)}};
    EXPECT_TRUE(bitsEqual(vst3Settled(48000, 1.0, 0.0, changes), out));
}

TEST(Run, ClampsControlsIntoTheirRanges) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float gain, bias, clampedGain, clampedBias;
    } cases[] = {{100.0f, 9.0f, 10.0f, 2.5f}, {-5.0f, -3.0f, 0.1f, -2.5f}, {inf, -inf, 10.0f, -2.5f},
                 {0.0f, 2.5f, 0.1f, 2.5f}};
    for (const auto& c : cases) {
        Instance out(48000, c.gain, c.bias), bound(48000, c.clampedGain, c.clampedBias);
        EXPECT_TRUE(bitsEqual(bound.run(input()), out.run(input()))) << "Gain " << c.gain << ", Bias " << c.bias;
        // And as a change in a running instance.
        Instance changed, boundChanged;
        changed.run(slice(input(), 0, 64));
        boundChanged.run(slice(input(), 0, 64));
        changed.set(c.gain, c.bias);
        boundChanged.set(c.clampedGain, c.clampedBias);
        EXPECT_TRUE(bitsEqual(boundChanged.run(input()), changed.run(input())));
    }
}

TEST(Run, ANanControlKeepsTheLastGoodValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Instance kept(48000, 4.0f, 0.3f), withNan(48000, 4.0f, 0.3f);
    kept.run(slice(input(), 0, 64));
    withNan.run(slice(input(), 0, 64));
    withNan.set(nan, nan);
    const std::vector<float> out = withNan.run(input());
    EXPECT_TRUE(bitsEqual(kept.run(input()), out));
    EXPECT_TRUE(processor::allNormalOrZero(out));
    // At activation the last good values are the defaults.
    Instance fromNan(48000, nan, nan), fromDefaults;
    EXPECT_TRUE(bitsEqual(fromDefaults.run(input()), fromNan.run(input())));
}

TEST(Run, InPlaceGivesTheBitsOfSeparateBuffers) {
    Instance separate(48000, 6.0f, -0.7f), inPlace(48000, 6.0f, -0.7f);
    std::vector<float> samples = input();
    inPlace.lv2().connect(portOf("in"), samples.data());
    inPlace.lv2().connect(portOf("out"), samples.data());
    inPlace.lv2().run(static_cast<uint32_t>(samples.size()));
    EXPECT_TRUE(bitsEqual(separate.run(input(), input().size()), samples));
}

#if defined(__x86_64__)
// The engine runs with subnormals flushed whatever the host runs with, and
// the host gets its own two bits back, exception flags raised meanwhile
// aside.
TEST(Run, KeepsTheHostsFloatEnvironment) {
    const unsigned int flushBits = 0x8040, flags = 0x3f;
    const unsigned int saved = _mm_getcsr();
    std::vector<std::vector<float>> outputs;
    for (const unsigned int hostBits : {0u, flushBits, 0x8000u, 0x0040u}) {
        Instance lv2(48000, 5.0f, 0.2f);
        _mm_setcsr((saved & ~(flushBits | flags)) | hostBits);
        outputs.push_back(lv2.run(input()));
        const unsigned int after = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(after & ~flags, (saved & ~(flushBits | flags)) | hostBits) << "host bits " << hostBits;
    }
    for (size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(bitsEqual(outputs[0], outputs[k]));
}
#endif

// Calls with a null handle, ports the plug-in does not have and unconnected
// audio do nothing, and leave a running instance as it was.
TEST(Hostile, CallsNoGoodHostMakesChangeNothing) {
    Instance hit(48000, 3.0f, 0.4f), untouched(48000, 3.0f, 0.4f);
    const LV2_Descriptor* d = hit.lv2().descriptor();
    ASSERT_NE(d, nullptr);
    float decoy = 9.0f;
    d->connect_port(nullptr, 2, &decoy);
    d->activate(nullptr);
    d->run(nullptr, 64);
    d->deactivate(nullptr);
    d->cleanup(nullptr);
    for (const uint32_t port : {4u, 5u, 1000u, 0xffffffffu}) d->connect_port(hit.lv2().handle(), port, &decoy);
    EXPECT_EQ(d->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
    EXPECT_EQ(d->extension_data(nullptr), nullptr);
    EXPECT_TRUE(bitsEqual(untouched.run(input()), hit.run(input())));

    // Without an input buffer the output gets silence.
    Instance noInput;
    std::vector<float> out(64, processor::unwritten);
    noInput.lv2().connect(portOf("in"), nullptr);
    noInput.lv2().connect(portOf("out"), out.data());
    noInput.lv2().run(64);
    EXPECT_TRUE(processor::allZero(out));
    noInput.lv2().connect(portOf("out"), nullptr);
    noInput.lv2().run(64);
}

TEST(Descriptor, TheModuleOffersOnePluginUnderTheBundlesUri) {
    void* module = dlopen(plugin().binary().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2_descriptor"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry(0), nullptr);
    EXPECT_EQ(entry(0)->URI, plugin().uri());
    for (const uint32_t index : {1u, 2u, 0xffffffffu}) EXPECT_EQ(entry(index), nullptr) << index;
    EXPECT_TRUE(plugin().requiredFeatures().empty());
    dlclose(module);
}

}  // namespace
