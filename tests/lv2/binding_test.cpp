// The LV2 binding's behaviour against the VST3 processor of the same build,
// for every plug-in of the module from one table of variants: the same
// rates refused, the same bits settled and while gliding (each stereo
// channel the mono processor on that channel's own signal), controls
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

using Channels = std::vector<std::vector<float>>;

// A different signal on every channel, so that a swapped or shared channel
// shows.
const Channels& input() {
    static const Channels signal = {noise(512, 19, 1.5f), noise(512, 71, 0.6f)};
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

// The variants by their lv2_descriptor index; the suites below run for each.
struct Variant {
    const char* name;
    uint32_t index;
    const Lv2Variant* ports;
};
const Variant variants[] = {{"Mono", 0, &lv2Variants[0]}, {"Stereo", 1, &lv2Variants[1]}};

// An instance with its own control values, run in blocks as a host runs it:
// instantiated with no host feature, every port connected, then activated.
class Instance {
public:
    explicit Instance(const Variant& variant, double rate = 48000, float gain = 1.0f, float bias = 0.0f)
        : variant_(variant), gain_(gain), bias_(bias) {
        handle_ = d()->instantiate(d(), rate, bundle().c_str(), nullptr);
        if (!handle_) return;
        connect(gainPort(), &gain_);
        connect(biasPort(), &bias_);
        for (uint32_t c = 0; c < channels(); ++c) {
            connect(inputPort(c), &scratch_);
            connect(outputPort(c), &scratch_);
        }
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
    const LV2_Descriptor* d() const { return entry()(variant_.index); }

    uint32_t channels() const { return variant_.ports->channels; }
    uint32_t inputPort(uint32_t c) const { return lv2InputPort(*variant_.ports, c); }
    uint32_t outputPort(uint32_t c) const { return lv2OutputPort(*variant_.ports, c); }
    uint32_t gainPort() const { return lv2ControlPort(*variant_.ports, 0); }  // data positions: Gain 0, Bias 1
    uint32_t biasPort() const { return lv2ControlPort(*variant_.ports, 1); }

    void connect(uint32_t port, void* data) { d()->connect_port(handle_, port, data); }
    void runBlock(uint32_t samples) { d()->run(handle_, samples); }
    void set(float gain, float bias) {
        gain_ = gain;
        bias_ = bias;
    }
    // The first channels() channels of `in`, in blocks.
    Channels run(const Channels& in, size_t block = 64) {
        Channels out(channels(), std::vector<float>(in[0].size(), processor::unwritten));
        for (size_t start = 0; start < in[0].size(); start += block) {
            const size_t count = std::min(block, in[0].size() - start);
            for (uint32_t c = 0; c < channels(); ++c) {
                connect(inputPort(c), const_cast<float*>(in[c].data() + start));
                connect(outputPort(c), out[c].data() + start);
            }
            runBlock(static_cast<uint32_t>(count));
        }
        return out;
    }

private:
    const Variant& variant_;
    float gain_, bias_, scratch_ = 0.0f;
    LV2_Handle handle_ = nullptr;
};

// The VST3 processor, settled, on each of the first `channels` channels of
// the input on its own.
Channels vst3Settled(uint32_t channels, double rate, double gain, double bias,
                     const std::vector<processor::Automation>& changes = {}, const Channels& in = input()) {
    Channels out;
    for (uint32_t c = 0; c < channels; ++c) {
        auto p = processor::startSettled(rate, processor::gainNormalized(gain), processor::biasNormalized(bias));
        out.push_back(processor::render(*p, in[c], 64, changes));
    }
    return out;
}

testing::AssertionResult channelsEqual(const Channels& expected, const Channels& actual) {
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << expected.size() << " channels against " << actual.size();
    for (size_t c = 0; c < expected.size(); ++c)
        if (testing::AssertionResult same = bitsEqual(expected[c], actual[c]); !same) return same << " (channel " << c << ")";
    return testing::AssertionSuccess();
}

Channels slice(const Channels& samples, size_t start, size_t count) {
    Channels out;
    for (const std::vector<float>& channel : samples)
        out.emplace_back(channel.begin() + static_cast<long>(start), channel.begin() + static_cast<long>(start + count));
    return out;
}

void append(Channels* to, const Channels& more) {
    for (size_t c = 0; c < to->size(); ++c) (*to)[c].insert((*to)[c].end(), more[c].begin(), more[c].end());
}

class Lv2 : public testing::TestWithParam<Variant> {
protected:
    const Variant& variant() const { return GetParam(); }
    uint32_t channels() const { return GetParam().ports->channels; }
};

TEST_P(Lv2, InstantiateRefusesExactlyTheRatesTheVst3SetUpRefuses) {
    const double rates[] = {48000, 44100, 1234.5678, 0, -48000, std::nan(""), INFINITY, -INFINITY,
                            1e-45, FLT_MIN, FLT_MIN / 2, 858857, 859192.9375, 1.40209344e9, 1e39};
    const LV2_Descriptor* d = entry()(variant().index);
    for (const double rate : rates) {
        auto vst3 = processor::createProcessor();
        ASSERT_EQ(vst3->initialize(), kResultOk);
        host::ProcessorSetup setup;
        setup.sampleRate = rate;
        const bool vst3Accepts = vst3->setupProcessing(setup) == kResultOk;
        LV2_Handle handle = d->instantiate(d, rate, bundle().c_str(), nullptr);
        EXPECT_EQ(handle != nullptr, vst3Accepts) << "at " << rate << " Hz";
        if (handle) d->cleanup(handle);
        vst3->terminate();
    }
}

struct Setting {
    double rate;
    float gain, bias;
};

TEST_P(Lv2, StartsSettledOnTheControlsAsTheSettledVst3Processor) {
    for (const Setting s : {Setting{48000, 4.0f, 0.3f}, Setting{44100, 9.7f, -1.9f}, Setting{96000, 0.1f, 2.5f}}) {
        Instance lv2(variant(), s.rate, s.gain, s.bias);
        ASSERT_TRUE(lv2);
        EXPECT_TRUE(channelsEqual(vst3Settled(channels(), s.rate, s.gain, s.bias), lv2.run(input())))
            << "Gain " << s.gain << ", Bias " << s.bias << " at " << s.rate << " Hz";
    }
}

// A change at 64 and another while that glide runs, at 192.
TEST_P(Lv2, AChangedControlGlidesAsAVst3ChangeAtTheBlockStart) {
    Instance lv2(variant());
    Channels out = lv2.run(slice(input(), 0, 64));
    lv2.set(7.0f, -1.0f);
    append(&out, lv2.run(slice(input(), 64, 128)));
    lv2.set(2.0f, 0.5f);
    append(&out, lv2.run(slice(input(), 192, 320)));
    const std::vector<processor::Automation> changes = {
        {64, kParamGainId, processor::gainNormalized(7.0)}, {64, kParamBiasId, processor::biasNormalized(-1.0)},
        {192, kParamGainId, processor::gainNormalized(2.0)}, {192, kParamBiasId, processor::biasNormalized(0.5)}};
    EXPECT_TRUE(channelsEqual(vst3Settled(channels(), 48000, 1.0, 0.0, changes), out));
}

TEST_P(Lv2, ClampsControlsIntoTheirRanges) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float gain, bias, clampedGain, clampedBias;
    } cases[] = {{100.0f, 9.0f, 10.0f, 2.5f}, {-5.0f, -3.0f, 0.1f, -2.5f}, {inf, -inf, 10.0f, -2.5f},
                 {0.0f, 2.5f, 0.1f, 2.5f}};
    for (const auto& c : cases) {
        Instance out(variant(), 48000, c.gain, c.bias), bound(variant(), 48000, c.clampedGain, c.clampedBias);
        EXPECT_TRUE(channelsEqual(bound.run(input()), out.run(input()))) << "Gain " << c.gain << ", Bias " << c.bias;
        // And as a change in a running instance.
        Instance changed(variant()), boundChanged(variant());
        changed.run(slice(input(), 0, 64));
        boundChanged.run(slice(input(), 0, 64));
        changed.set(c.gain, c.bias);
        boundChanged.set(c.clampedGain, c.clampedBias);
        EXPECT_TRUE(channelsEqual(boundChanged.run(input()), changed.run(input())));
    }
}

TEST_P(Lv2, ANanControlKeepsTheLastGoodValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Instance kept(variant(), 48000, 4.0f, 0.3f), withNan(variant(), 48000, 4.0f, 0.3f);
    kept.run(slice(input(), 0, 64));
    withNan.run(slice(input(), 0, 64));
    withNan.set(nan, nan);
    const Channels out = withNan.run(input());
    EXPECT_TRUE(channelsEqual(kept.run(input()), out));
    for (const std::vector<float>& channel : out) EXPECT_TRUE(processor::allNormalOrZero(channel));
    // At activation the last good values are the defaults.
    Instance fromNan(variant(), 48000, nan, nan), fromDefaults(variant());
    EXPECT_TRUE(channelsEqual(fromDefaults.run(input()), fromNan.run(input())));
}

TEST_P(Lv2, InPlaceGivesTheBitsOfSeparateBuffers) {
    Instance separate(variant(), 48000, 6.0f, -0.7f), inPlace(variant(), 48000, 6.0f, -0.7f);
    Channels samples = slice(input(), 0, input()[0].size());
    samples.resize(channels());
    for (uint32_t c = 0; c < channels(); ++c) {
        inPlace.connect(inPlace.inputPort(c), samples[c].data());
        inPlace.connect(inPlace.outputPort(c), samples[c].data());
    }
    inPlace.runBlock(static_cast<uint32_t>(samples[0].size()));
    EXPECT_TRUE(channelsEqual(separate.run(input(), input()[0].size()), samples));
}

// The engine runs with subnormals flushed whatever the host runs with, and
// the host gets its own mode back.
TEST_P(Lv2, KeepsTheHostsFloatEnvironment) {
    using namespace test_support;
    std::vector<Channels> outputs;
    for (const uint64_t host : hostFloatModes()) {
        Instance lv2(variant(), 48000, 5.0f, 0.2f);
        uint64_t after = 0;
        {
            FloatModeScope scope(host);
            outputs.push_back(lv2.run(input()));
            after = floatControl();
        }
        EXPECT_EQ(after, host) << "host mode " << host;
    }
    for (size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(channelsEqual(outputs[0], outputs[k]));
}

// A non-finite stretch in one channel: that channel does what the mono
// plug-in does with it, recovering to finite output, and the other channel
// keeps the bits it has on its own.
TEST_P(Lv2, ANonFiniteSampleStaysInItsChannel) {
    for (uint32_t bad = 0; bad < channels(); ++bad) {
        Channels signal = input();
        signal[bad][100] = std::numeric_limits<float>::quiet_NaN();
        signal[bad][101] = std::numeric_limits<float>::infinity();
        Instance lv2(variant(), 48000, 3.0f, 0.4f);
        const Channels out = lv2.run(signal);
        for (uint32_t c = 0; c < channels(); ++c) {
            Instance mono(variants[0], 48000, 3.0f, 0.4f);
            EXPECT_TRUE(bitsEqual(mono.run({signal[c]})[0], out[c])) << "channel " << c << ", bad channel " << bad;
        }
        EXPECT_TRUE(processor::allNormalOrZero(slice(out, 256, 256)[bad])) << "the bad channel does not recover";
        if (channels() == 2)
            EXPECT_TRUE(channelsEqual(vst3Settled(1, 48000, 3.0, 0.4, {}, {input()[1 - bad]}), {out[1 - bad]}))
                << "the other channel keeps its own bits";
    }
}

// Calls with a null handle, ports the plug-in does not have and unconnected
// audio do nothing, and leave a running instance as it was.
TEST_P(Lv2, CallsNoGoodHostMakesChangeNothing) {
    Instance hit(variant(), 48000, 3.0f, 0.4f), untouched(variant(), 48000, 3.0f, 0.4f);
    const LV2_Descriptor* d = hit.d();
    float decoy = 9.0f;
    d->connect_port(nullptr, 2, &decoy);
    d->activate(nullptr);
    d->run(nullptr, 64);
    d->deactivate(nullptr);
    d->cleanup(nullptr);
    const uint32_t count = lv2PortCount(*variant().ports);
    for (const uint32_t port : {count, count + 1, 1000u, 0xffffffffu}) d->connect_port(hit.handle(), port, &decoy);
    EXPECT_EQ(d->extension_data("http://lv2plug.in/ns/ext/state#interface"), nullptr);
    EXPECT_EQ(d->extension_data(nullptr), nullptr);
    EXPECT_TRUE(channelsEqual(untouched.run(input()), hit.run(input())));

    // Without any one audio buffer every output there is gets silence.
    for (uint32_t missing = 0; missing < 2 * channels(); ++missing) {
        Instance partial(variant());
        Channels out(channels(), std::vector<float>(64, processor::unwritten));
        std::vector<float> in(64, 0.5f);
        for (uint32_t c = 0; c < channels(); ++c) {
            partial.connect(partial.inputPort(c), c == missing ? nullptr : in.data());
            partial.connect(partial.outputPort(c), c + channels() == missing ? nullptr : out[c].data());
        }
        partial.runBlock(64);
        for (uint32_t c = 0; c < channels(); ++c)
            if (c + channels() != missing) EXPECT_TRUE(processor::allZero(out[c])) << "missing port " << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, Lv2, testing::ValuesIn(variants),
                         [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

TEST(Descriptor, TheModuleOffersTheMonoAndTheStereoPluginUnderTheirUris) {
    EXPECT_STREQ(entry()(0)->URI, EMBERDRIVE_LV2_URI);
    EXPECT_STREQ(entry()(1)->URI, EMBERDRIVE_LV2_STEREO_URI);
    EXPECT_STREQ(EMBERDRIVE_LV2_STEREO_URI, "https://tennor.example/plugins/emberdrive-stereo");
    for (const uint32_t index : {2u, 3u, 0xffffffffu}) EXPECT_EQ(entry()(index), nullptr) << index;
}

// A descriptor that is not one of the module's own is refused.
TEST(Descriptor, InstantiateRefusesAForeignDescriptor) {
    LV2_Descriptor foreign = *entry()(1);
    foreign.URI = "https://tennor.example/plugins/emberdrive-surround";
    EXPECT_EQ(foreign.instantiate(&foreign, 48000, bundle().c_str(), nullptr), nullptr);
    foreign.URI = nullptr;
    EXPECT_EQ(foreign.instantiate(&foreign, 48000, bundle().c_str(), nullptr), nullptr);
    EXPECT_EQ(foreign.instantiate(nullptr, 48000, bundle().c_str(), nullptr), nullptr);
}

}  // namespace
