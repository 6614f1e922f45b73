// The LV2 binding's behaviour against the VST3 processor of the same build:
// the same rates refused, the same bits settled and while gliding, controls
// clamped, NaN refused, in place, the host's float environment kept, and
// calls no good host makes survived. The module is opened as every LV2 host
// ends up calling it, through lv2_descriptor, so the suite also runs in the
// aarch64 build (under qemu), where there is no lilv; the Turtle's side is
// lilv's, in the third-party tests beside this one.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lv2/ports.h"
#include "params/parameters.h"
#include "processor_support.h"
#include "tests/support/bundle_path.h"
#include "tests/support/float_register.h"


namespace {

using processor::bitsEqual;
using processor::noise;

const std::vector<float>& input() {
    static const std::vector<float> signal = noise(512, 19, 1.5f);
    return signal;
}

using LibraryEntry = const LV2_Descriptor* (*)(uint32_t);

// The bundle this build makes, or the one EMBERDRIVE_LV2_BUNDLE names (the
// packages test runs the suite on the bundles it unpacks).
const std::string& bundle() {
    static const std::string path = test_support::environmentOr("EMBERDRIVE_LV2_BUNDLE", EMBERDRIVE_LV2_BUNDLE);
    return path;
}

// The module's entry, opened once per program and kept open.
LibraryEntry entry() {
    static const std::string path = bundle() + "/emberdrive.so";
    static void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        ADD_FAILURE() << dlerror();
        std::abort();
    }
    static const auto found = reinterpret_cast<LibraryEntry>(dlsym(module, "lv2_descriptor"));
    if (!found || !found(0)) {
        ADD_FAILURE() << path << " has no lv2_descriptor(0)";
        std::abort();
    }
    return found;
}

const LV2_Descriptor* descriptor() { return entry()(0); }

constexpr uint32_t gainPort = kLv2PortFirstControl + 0;  // data positions: Gain 0, Bias 1
constexpr uint32_t biasPort = kLv2PortFirstControl + 1;

// An instance with its own control values, run in blocks as a host runs it:
// instantiated with no host feature, every port connected, then activated.
class Instance {
public:
    explicit Instance(double rate = 48000, float gain = 1.0f, float bias = 0.0f) : gain_(gain), bias_(bias) {
        handle_ = d()->instantiate(d(), rate, bundle().c_str(), nullptr);
        if (!handle_) return;
        connect(gainPort, &gain_);
        connect(biasPort, &bias_);
        connect(kLv2PortInput, &scratch_);
        connect(kLv2PortOutput, &scratch_);
        d()->activate(handle_);
    }
    ~Instance() {
        if (!handle_) return;
        d()->deactivate(handle_);
        d()->cleanup(handle_);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    explicit operator bool() const { return handle_ != nullptr; }
    LV2_Handle handle() const { return handle_; }
    static const LV2_Descriptor* d() { return descriptor(); }

    void connect(uint32_t port, void* data) { d()->connect_port(handle_, port, data); }
    void runBlock(uint32_t samples) { d()->run(handle_, samples); }
    void set(float gain, float bias) {
        gain_ = gain;
        bias_ = bias;
    }
    std::vector<float> run(const std::vector<float>& in, size_t block = 64) {
        std::vector<float> out(in.size(), processor::unwritten);
        for (size_t start = 0; start < in.size(); start += block) {
            const size_t count = std::min(block, in.size() - start);
            connect(kLv2PortInput, const_cast<float*>(in.data() + start));
            connect(kLv2PortOutput, out.data() + start);
            runBlock(static_cast<uint32_t>(count));
        }
        return out;
    }

private:
    float gain_, bias_, scratch_ = 0.0f;
    LV2_Handle handle_ = nullptr;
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
        LV2_Handle handle = descriptor()->instantiate(descriptor(), rate, bundle().c_str(), nullptr);
        EXPECT_EQ(handle != nullptr, vst3Accepts) << "at " << rate << " Hz";
        if (handle) descriptor()->cleanup(handle);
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
    inPlace.connect(kLv2PortInput, samples.data());
    inPlace.connect(kLv2PortOutput, samples.data());
    inPlace.runBlock(static_cast<uint32_t>(samples.size()));
    EXPECT_TRUE(bitsEqual(separate.run(input(), input().size()), samples));
}

// The engine runs with subnormals flushed whatever the host runs with, and
// the host gets its own mode back.
TEST(Run, KeepsTheHostsFloatEnvironment) {
    using namespace test_support;
    std::vector<std::vector<float>> outputs;
    for (const uint64_t host : hostFloatModes()) {
        Instance lv2(48000, 5.0f, 0.2f);
        uint64_t after = 0;
        {
            FloatModeScope scope(host);
            outputs.push_back(lv2.run(input()));
            after = floatControl();
        }
        EXPECT_EQ(after, host) << "host mode " << host;
    }
    for (size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(bitsEqual(outputs[0], outputs[k]));
}

// Calls with a null handle, ports the plug-in does not have and unconnected
// audio do nothing, and leave a running instance as it was.
TEST(Hostile, CallsNoGoodHostMakesChangeNothing) {
    Instance hit(48000, 3.0f, 0.4f), untouched(48000, 3.0f, 0.4f);
    const LV2_Descriptor* d = descriptor();
    float decoy = 9.0f;
    d->connect_port(nullptr, 2, &decoy);
    d->activate(nullptr);
    d->run(nullptr, 64);
    d->deactivate(nullptr);
    d->cleanup(nullptr);
    for (const uint32_t port : {kLv2PortCount, kLv2PortCount + 1, 1000u, 0xffffffffu})
        d->connect_port(hit.handle(), port, &decoy);
    EXPECT_EQ(d->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
    EXPECT_EQ(d->extension_data(nullptr), nullptr);
    EXPECT_TRUE(bitsEqual(untouched.run(input()), hit.run(input())));

    // Without an input buffer the output gets silence.
    Instance noInput;
    std::vector<float> out(64, processor::unwritten);
    noInput.connect(kLv2PortInput, nullptr);
    noInput.connect(kLv2PortOutput, out.data());
    noInput.runBlock(64);
    EXPECT_TRUE(processor::allZero(out));
    noInput.connect(kLv2PortOutput, nullptr);
    noInput.runBlock(64);
}

TEST(Descriptor, TheModuleOffersOnePluginUnderItsUri) {
    EXPECT_STREQ(descriptor()->URI, EMBERDRIVE_LV2_URI);
    for (const uint32_t index : {1u, 2u, 0xffffffffu}) EXPECT_EQ(entry()(index), nullptr) << index;
}

}  // namespace
