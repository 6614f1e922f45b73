// The CLAP plug-ins render the VST3 processor's bits: settled, with changes
// at block starts, and with changes inside blocks against a VST3 run whose
// blocks are cut at the same samples; the stereo one on each channel, with
// another signal left and right, what the VST3 processor gives on that
// channel alone. One table of cases drives both doors, for every variant.

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "clap_support.h"

namespace clap_tests {
namespace {

struct RenderCase {
    const char* name;
    double sampleRate;
    double gain, bias;  // settled on before the first sample
    uint32_t block;
    size_t length;
    std::vector<Change> changes;
};

std::vector<Change> everyFewSamples(uint32_t step, size_t length) {
    std::vector<Change> changes;
    for (uint32_t s = step, k = 0; s < length; s += step, ++k)
        changes.push_back({s, k % 2 ? biasId : gainId, k % 2 ? -2.0 + 0.25 * (k % 16) : 0.5 + 0.75 * (k % 12)});
    return changes;
}

const RenderCase renderCases[] = {
    {"SettledDefaults", 48000, 1.0, 0.0, 512, 8192, {}},
    {"SettledDriven", 44100, 4.0, 0.5, 64, 8192, {}},
    {"SettledExtremes", 96000, 10.0, -2.5, 333, 6000, {}},
    {"ChangesAtBlockStarts", 48000, 1.0, 0.0, 512, 8192,
     {{512, gainId, 4.0}, {1024, biasId, 0.5}, {3072, gainId, 0.25}, {3072, biasId, -1.25}}},
    {"ChangeAtTheFirstFrame", 48000, 1.0, 0.0, 256, 4096, {{0, gainId, 8.0}, {0, biasId, 1.5}}},
    {"ChangesInsideBlocks", 48000, 2.0, 0.0, 512, 8192,
     {{100, gainId, 4.0}, {300, biasId, 0.5}, {777, gainId, 0.25}, {1500, gainId, 10.0}, {1501, biasId, -2.5}}},
    {"TwoChangesOfOneParameterInABlock", 44100, 1.0, 0.25, 1024, 6144,
     {{10, gainId, 6.0}, {11, gainId, 1.5}, {900, biasId, 2.0}, {1023, biasId, -0.5}}},
    {"ChangesEverySevenSamples", 48000, 1.0, 0.0, 64, 4096, everyFewSamples(7, 4096)},
    {"SingleSampleBlocks", 96000, 3.0, 0.0, 1, 600, {{17, gainId, 0.5}, {300, biasId, 1.0}}},
    {"OddRateAndBlock", 1234.5678, 1.0, 0.0, 37, 3000, {{50, gainId, 9.0}, {1000, biasId, -1.0}}},
    {"ValuesOutOfRangeAreClamped", 48000, 1.0, 0.0, 256, 2048, {{300, gainId, 50.0}, {700, biasId, -9.0}}},
};

class ClapRender : public testing::TestWithParam<std::tuple<RenderCase, Variant>> {};

TEST_P(ClapRender, EqualsTheVst3BitForBit) {
    const auto& [c, variant] = GetParam();
    const Channels input = noise(variant.channels, c.length, 19);
    // The VST3 blocks are cut at every change, so each falls on a block start.
    const Channels expected = vst3Render(c.sampleRate, c.gain, c.bias, input, c.block, c.changes);

    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        std::unique_ptr<Instance> clap = startSettled(variant, c.sampleRate, c.gain, c.bias);
        ASSERT_TRUE(clap->plugin);
        const Channels actual = render(*clap->plugin, input, evenBlocks(c.length, c.block), c.changes, inPlace);
        EXPECT_TRUE(channelsEqual(expected, actual));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClapRender, testing::Combine(testing::ValuesIn(renderCases), testing::ValuesIn(variants)),
                         [](const testing::TestParamInfo<std::tuple<RenderCase, Variant>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A non-finite stretch in one channel, events inside blocks around it: that
// channel does what the mono plug-in does with it and recovers to finite
// output, and the other channel keeps the bits it has on its own.
TEST(ClapStereo, ANonFiniteSampleStaysInItsChannel) {
    const Variant& stereo = variants[1];
    const Channels clean = noise(2, 4096, 37);
    const std::vector<Change> changes = {{90, gainId, 6.0}, {700, biasId, -0.75}, {1300, gainId, 2.0}};
    for (size_t bad = 0; bad < 2; ++bad) {
        SCOPED_TRACE("bad channel " + std::to_string(bad));
        Channels input = clean;
        input[bad][1000] = std::numeric_limits<float>::quiet_NaN();
        input[bad][1001] = -std::numeric_limits<float>::infinity();
        std::unique_ptr<Instance> clap = startSettled(stereo, 48000, 3.0, 0.25);
        const Channels output = render(*clap->plugin, input, evenBlocks(4096, 256), changes);
        for (size_t c = 0; c < 2; ++c) {
            std::unique_ptr<Instance> single = startSettled(mono, 48000, 3.0, 0.25);
            EXPECT_TRUE(processor::bitsEqual(render(*single->plugin, input[c], evenBlocks(4096, 256), changes),
                                             output[c]))
                << "channel " << c;
        }
        EXPECT_TRUE(processor::allNormalOrZero({output[bad].begin() + 2048, output[bad].end()}))
            << "the bad channel does not recover";
        EXPECT_TRUE(channelsEqual(vst3Render(48000, 3.0, 0.25, {clean[1 - bad]}, 256, changes), {output[1 - bad]}))
            << "the other channel";
    }
}

// A signal with silence, a loud burst and quiet noise on each channel, so
// that a reset has memory to clear.
Channels burst(uint32_t channels, size_t length) {
    Channels signal = noise(channels, length, 5, 0.01f);
    for (size_t c = 0; c < channels; ++c)
        for (size_t i = length / 4 + 100 * c; i < length / 2; ++i) signal[c][i] = i % 2 ? 0.9f : -0.9f;
    return signal;
}

// The VST3 processor on each channel: the first `split` samples with
// `changes`, then `between` done to it, then the rest.
template <class Between>
Channels vst3InTwoParts(const Channels& input, size_t split, const std::vector<Change>& changes, Between between) {
    Channels expected;
    for (const std::vector<float>& channel : input) {
        std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 2.0, 0.0);
        std::vector<float> first = processor::render(*vst3, {channel.begin(), channel.begin() + split}, 512,
                                                     automation(changes), processor::Placement::blockStart);
        between(*vst3);
        const std::vector<float> second = processor::render(*vst3, {channel.begin() + split, channel.end()}, 512);
        first.insert(first.end(), second.begin(), second.end());
        expected.push_back(std::move(first));
    }
    return expected;
}

class ClapReset : public ClapVariant {};

// reset clears what a VST3 processor's reactivation clears: the signal memory,
// with the glides settled on the values in force.
TEST_P(ClapReset, ClearsAsAVst3ReactivationDoes) {
    const Channels input = burst(variant().channels, 4096);
    const std::vector<Change> changes = {{1000, gainId, 7.0}, {1010, biasId, 1.0}};
    const Channels expected = vst3InTwoParts(input, 2048, changes, [](host::Processor& vst3) {
        ASSERT_EQ(vst3.setActive(false), kResultOk);
        ASSERT_EQ(vst3.setActive(true), kResultOk);
    });

    std::unique_ptr<Instance> clap = startSettled(variant(), 48000, 2.0, 0.0);
    Channels actual = render(*clap->plugin, part(input, 0, 2048), evenBlocks(2048, 512), changes);
    clap->plugin->reset();
    append(&actual, render(*clap->plugin, part(input, 2048, 4096), evenBlocks(2048, 512)));
    EXPECT_TRUE(channelsEqual(expected, actual));
    // Without the reset the second half sounds otherwise: the test sees it.
    std::unique_ptr<Instance> unreset = startSettled(variant(), 48000, 2.0, 0.0);
    for (size_t c = 0; c < input.size(); ++c)
        EXPECT_FALSE(processor::bitsEqual(expected[c], render(*unreset->plugin, input, evenBlocks(4096, 512), changes)[c]));
}

INSTANTIATE_FOR_EVERY_VARIANT(ClapReset);

class ClapStateWhileProcessing : public ClapVariant {};

// A state loaded while audio runs is taken over at the next block, where the
// glides turn towards it: the VST3 processor's setState while active.
TEST_P(ClapStateWhileProcessing, GlidesAsTheVst3Does) {
    const Channels input = noise(variant().channels, 6144, 23);
    Channels expected;
    for (const std::vector<float>& channel : input) {
        std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 1.0, 0.0);
        std::vector<float> out = processor::render(*vst3, {channel.begin(), channel.begin() + 2048}, 512);
        EXPECT_EQ(processor::loadState(*vst3, 6.0f, -1.5f), kResultOk);
        const std::vector<float> tail = processor::render(*vst3, {channel.begin() + 2048, channel.end()}, 512);
        out.insert(out.end(), tail.begin(), tail.end());
        expected.push_back(std::move(out));
    }
    std::unique_ptr<Instance> clap = startSettled(variant(), 48000, 1.0, 0.0);
    Channels actual = render(*clap->plugin, part(input, 0, 2048), evenBlocks(2048, 512));
    ASSERT_TRUE(clap->plugin->load(processor::stateBytes(6.0f, -1.5f)));
    append(&actual, render(*clap->plugin, part(input, 2048, 6144), evenBlocks(4096, 512)));
    EXPECT_TRUE(channelsEqual(expected, actual));
}

INSTANTIATE_FOR_EVERY_VARIANT(ClapStateWhileProcessing);

class ClapFlush : public ClapVariant {};

// Changes flushed between blocks while active act at the next block's start.
TEST_P(ClapFlush, WhileActiveActsAsAChangeAtTheNextBlockStart) {
    const Channels input = noise(variant().channels, 4096, 29);
    const std::vector<Change> changes = {{1536, gainId, 5.0}, {1536, biasId, 0.75}};
    const Channels expected = vst3Render(48000, 1.0, 0.0, input, 512, changes);

    std::unique_ptr<Instance> clap = startSettled(variant(), 48000, 1.0, 0.0);
    Channels actual = render(*clap->plugin, part(input, 0, 1536), evenBlocks(1536, 512));
    host::ClapInputEvents flushed;
    flushed.addParamValue(0, gainId, 5.0);
    flushed.addParamValue(0, biasId, 0.75);
    clap->plugin->flush(flushed);
    append(&actual, render(*clap->plugin, part(input, 1536, 4096), evenBlocks(2560, 512)));
    EXPECT_TRUE(channelsEqual(expected, actual));
    EXPECT_EQ(clap->plugin->value(gainId), 5.0);
}

INSTANTIATE_FOR_EVERY_VARIANT(ClapFlush);

}  // namespace
}  // namespace clap_tests
