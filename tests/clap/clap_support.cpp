#include "clap_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/bundle_path.h"

namespace clap_tests {

std::string clapPath() { return test_support::environmentOr("EMBERDRIVE_CLAP", EMBERDRIVE_TEST_CLAP); }

const host::ClapModule& clapModule() {
    static const std::unique_ptr<host::ClapModule> module = [] {
        std::string error;
        std::unique_ptr<host::ClapModule> loaded = host::ClapModule::load(clapPath(), &error);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return *module;
}

const Variant variants[2] = {
    {"Mono", "com.tennor.emberdrive", 1, CLAP_PORT_MONO, "mono"},
    {"Stereo", "com.tennor.emberdrive.stereo", 2, CLAP_PORT_STEREO, "stereo"},
};

std::string variantName(const testing::TestParamInfo<Variant>& info) { return info.param.name; }

Channels noise(uint32_t channels, size_t length, uint32_t seed, float amplitude) {
    Channels signal;
    for (uint32_t c = 0; c < channels; ++c) signal.push_back(processor::noise(length, seed + 1000 * c, amplitude));
    return signal;
}

Channels part(const Channels& signal, size_t from, size_t to) {
    Channels out;
    for (const std::vector<float>& channel : signal) out.emplace_back(channel.begin() + from, channel.begin() + to);
    return out;
}

void append(Channels* to, const Channels& more) {
    for (size_t c = 0; c < to->size(); ++c) (*to)[c].insert((*to)[c].end(), more[c].begin(), more[c].end());
}

std::unique_ptr<Instance> createInstance(const Variant& variant) {
    auto instance = std::make_unique<Instance>();
    std::string error;
    instance->plugin = host::ClapPlugin::create(clapModule(), instance->host, &error, variant.id);
    EXPECT_TRUE(instance->plugin) << error;
    return instance;
}

std::unique_ptr<Instance> startSettled(const Variant& variant, double sampleRate, double gain, double bias,
                                       uint32_t maxFrames) {
    std::unique_ptr<Instance> instance = createInstance(variant);
    if (!instance->plugin) return instance;
    host::ClapInputEvents values;
    values.addParamValue(0, gainId, gain);
    values.addParamValue(0, biasId, bias);
    instance->plugin->flush(values);
    EXPECT_TRUE(instance->plugin->start(sampleRate, maxFrames));
    return instance;
}

std::vector<processor::Automation> automation(const std::vector<Change>& changes) {
    std::vector<processor::Automation> result;
    for (const Change& c : changes)
        result.push_back({c.sample, c.id,
                          c.id == gainId ? processor::gainNormalized(c.plain) : processor::biasNormalized(c.plain)});
    return result;
}

Channels render(host::ClapPlugin& plugin, const Channels& input, const std::vector<uint32_t>& blocks,
                const std::vector<Change>& changes, bool inPlace) {
    // Events go to the plug-in in time order, as hosts send them.
    std::vector<Change> sorted = changes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Change& a, const Change& b) { return a.sample < b.sample; });
    Channels output(input.size(), std::vector<float>(input[0].size(), processor::unwritten));
    if (inPlace) output = input;
    size_t start = 0;
    for (uint32_t length : blocks) {
        host::ClapInputEvents events;
        for (const Change& c : sorted)
            if (c.sample >= start && c.sample < start + length)
                events.addParamValue(static_cast<uint32_t>(c.sample - start), c.id, c.plain);
        std::vector<const float*> in;
        std::vector<float*> out;
        for (size_t c = 0; c < input.size(); ++c) {
            in.push_back(inPlace ? output[c].data() + start : input[c].data() + start);
            out.push_back(output[c].data() + start);
        }
        EXPECT_EQ(plugin.process(in, out, length, &events), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
        start += length;
    }
    return output;
}

std::vector<float> render(host::ClapPlugin& plugin, const std::vector<float>& input,
                          const std::vector<uint32_t>& blocks, const std::vector<Change>& changes, bool inPlace) {
    return render(plugin, Channels{input}, blocks, changes, inPlace)[0];
}

std::vector<uint32_t> evenBlocks(size_t length, uint32_t blockSize) {
    std::vector<uint32_t> blocks;
    for (size_t at = 0; at < length; at += blockSize)
        blocks.push_back(static_cast<uint32_t>(std::min<size_t>(blockSize, length - at)));
    return blocks;
}

std::unique_ptr<host::Processor> startVst3Settled(double sampleRate, double gain, double bias) {
    return processor::startSettled(sampleRate, processor::gainNormalized(gain), processor::biasNormalized(bias));
}

Channels vst3Render(double sampleRate, double gain, double bias, const Channels& input, uint32_t block,
                    const std::vector<Change>& changes) {
    Channels output;
    for (const std::vector<float>& channel : input) {
        std::unique_ptr<host::Processor> vst3 = startVst3Settled(sampleRate, gain, bias);
        EXPECT_TRUE(vst3);
        if (!vst3) return {};
        output.push_back(processor::render(*vst3, channel, block, automation(changes), processor::Placement::blockStart));
    }
    return output;
}

testing::AssertionResult channelsEqual(const Channels& expected, const Channels& actual) {
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << expected.size() << " channels against " << actual.size();
    for (size_t c = 0; c < expected.size(); ++c)
        if (testing::AssertionResult same = processor::bitsEqual(expected[c], actual[c]); !same)
            return same << " (channel " << c << ")";
    return testing::AssertionSuccess();
}

}  // namespace clap_tests
