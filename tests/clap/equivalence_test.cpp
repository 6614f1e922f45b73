// The CLAP plug-in renders the VST3 processor's bits: settled, with changes
// at block starts, and with changes inside blocks against a VST3 run whose
// blocks are cut at the same samples. One table drives both doors.

#include <gtest/gtest.h>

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

class ClapRender : public testing::TestWithParam<RenderCase> {};

TEST_P(ClapRender, EqualsTheVst3BitForBit) {
    const RenderCase& c = GetParam();
    const std::vector<float> input = processor::noise(c.length, 19);

    std::unique_ptr<host::Processor> vst3 = startVst3Settled(c.sampleRate, c.gain, c.bias);
    ASSERT_TRUE(vst3);
    // The VST3 blocks are cut at every change, so each falls on a block start.
    const std::vector<float> expected =
        processor::render(*vst3, input, c.block, automation(c.changes), processor::Placement::blockStart);

    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        std::unique_ptr<Instance> clap = startSettled(c.sampleRate, c.gain, c.bias);
        ASSERT_TRUE(clap->plugin);
        const std::vector<float> actual = render(*clap->plugin, input, evenBlocks(c.length, c.block), c.changes, inPlace);
        EXPECT_TRUE(processor::bitsEqual(expected, actual));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClapRender, testing::ValuesIn(renderCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// A signal with silence, a loud burst and quiet noise, so that a reset has
// memory to clear.
std::vector<float> burst(size_t length) {
    std::vector<float> signal = processor::noise(length, 5, 0.01f);
    for (size_t i = length / 4; i < length / 2; ++i) signal[i] = i % 2 ? 0.9f : -0.9f;
    return signal;
}

// reset clears what a VST3 processor's reactivation clears: the signal memory,
// with the glides settled on the values in force.
TEST(ClapReset, ClearsAsAVst3ReactivationDoes) {
    const std::vector<float> input = burst(4096);
    const std::vector<Change> changes = {{1000, gainId, 7.0}, {1010, biasId, 1.0}};
    const std::vector<uint32_t> halves = {2048, 2048};

    std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 2.0, 0.0);
    std::vector<float> first = processor::render(*vst3, {input.begin(), input.begin() + 2048}, 512,
                                                 automation(changes), processor::Placement::blockStart);
    ASSERT_EQ(vst3->setActive(false), kResultOk);
    ASSERT_EQ(vst3->setActive(true), kResultOk);
    std::vector<float> second = processor::render(*vst3, {input.begin() + 2048, input.end()}, 512);
    first.insert(first.end(), second.begin(), second.end());

    std::unique_ptr<Instance> clap = startSettled(48000, 2.0, 0.0);
    std::vector<float> actual = render(*clap->plugin, {input.begin(), input.begin() + 2048}, evenBlocks(2048, 512), changes);
    clap->plugin->reset();
    std::vector<float> rest = render(*clap->plugin, {input.begin() + 2048, input.end()}, evenBlocks(2048, 512));
    actual.insert(actual.end(), rest.begin(), rest.end());

    EXPECT_TRUE(processor::bitsEqual(first, actual));
    // Without the reset the second half sounds otherwise: the test sees it.
    std::unique_ptr<Instance> unreset = startSettled(48000, 2.0, 0.0);
    EXPECT_FALSE(processor::bitsEqual(first, render(*unreset->plugin, input, evenBlocks(4096, 512), changes)));
}

// A state loaded while audio runs is taken over at the next block, where the
// glides turn towards it: the VST3 processor's setState while active.
TEST(ClapState, LoadedWhileProcessingGlidesAsTheVst3Does) {
    const std::vector<float> input = processor::noise(6144, 23);
    std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 1.0, 0.0);
    std::unique_ptr<Instance> clap = startSettled(48000, 1.0, 0.0);

    std::vector<float> expected = processor::render(*vst3, {input.begin(), input.begin() + 2048}, 512);
    std::vector<float> actual = render(*clap->plugin, {input.begin(), input.begin() + 2048}, evenBlocks(2048, 512));
    ASSERT_EQ(processor::loadState(*vst3, 6.0f, -1.5f), kResultOk);
    ASSERT_TRUE(clap->plugin->load(processor::stateBytes(6.0f, -1.5f)));
    const std::vector<float> tailExpected = processor::render(*vst3, {input.begin() + 2048, input.end()}, 512);
    const std::vector<float> tail = render(*clap->plugin, {input.begin() + 2048, input.end()}, evenBlocks(4096, 512));
    expected.insert(expected.end(), tailExpected.begin(), tailExpected.end());
    actual.insert(actual.end(), tail.begin(), tail.end());
    EXPECT_TRUE(processor::bitsEqual(expected, actual));
}

// Changes flushed between blocks while active act at the next block's start.
TEST(ClapFlush, WhileActiveActsAsAChangeAtTheNextBlockStart) {
    const std::vector<float> input = processor::noise(4096, 29);
    const std::vector<Change> changes = {{1536, gainId, 5.0}, {1536, biasId, 0.75}};
    std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 1.0, 0.0);
    const std::vector<float> expected =
        processor::render(*vst3, input, 512, automation(changes), processor::Placement::blockStart);

    std::unique_ptr<Instance> clap = startSettled(48000, 1.0, 0.0);
    std::vector<float> actual = render(*clap->plugin, {input.begin(), input.begin() + 1536}, evenBlocks(1536, 512));
    host::ClapInputEvents flushed;
    flushed.addParamValue(0, gainId, 5.0);
    flushed.addParamValue(0, biasId, 0.75);
    clap->plugin->flush(flushed);
    const std::vector<float> rest = render(*clap->plugin, {input.begin() + 1536, input.end()}, evenBlocks(2560, 512));
    actual.insert(actual.end(), rest.begin(), rest.end());
    EXPECT_TRUE(processor::bitsEqual(expected, actual));
    EXPECT_EQ(clap->plugin->value(gainId), 5.0);
}

}  // namespace
}  // namespace clap_tests
