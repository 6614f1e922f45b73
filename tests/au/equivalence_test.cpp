// The Audio Unit renders the VST3 processor's bits: mono, and stereo with
// each channel against the mono VST3 processor on that channel's signal;
// settled, with changes at slice starts and inside slices (immediate and
// ramped events), by callback and by connection, into the host's buffers
// and into the unit's own. The VST3 blocks are cut at every change.

#include <gtest/gtest.h>

#include "au_support.h"

namespace au_tests {
namespace {

struct RenderCase {
    const char* name;
    uint32_t channels;
    double sampleRate;
    float gain, bias;  // settled on before the first frame
    UInt32 slice;
    size_t length;
    std::vector<Change> changes;
    Input input = Input::callback;
    bool unitBuffers = false;
};

std::vector<Change> everyFewFrames(uint32_t step, size_t length) {
    std::vector<Change> changes;
    for (uint32_t s = step, k = 0; s < length; s += step, ++k)
        changes.push_back({s, k % 2 ? biasId : gainId, k % 2 ? -2.0f + 0.25f * float(k % 16) : 0.5f + 0.75f * float(k % 12)});
    return changes;
}

const std::vector<Change> insideSlices = {
    {100, gainId, 4.0f}, {300, biasId, 0.5f}, {777, gainId, 0.25f}, {1500, gainId, 10.0f}, {1501, biasId, -2.5f}};

const RenderCase renderCases[] = {
    {"MonoSettledDefaults", 1, 44100, 1.0f, 0.0f, 512, 8192, {}},
    {"StereoSettledDefaults", 2, 44100, 1.0f, 0.0f, 512, 8192, {}},
    {"MonoSettledDriven", 1, 48000, 4.0f, 0.5f, 64, 8192, {}},
    {"StereoSettledExtremes", 2, 96000, 10.0f, -2.5f, 137, 6000, {}},
    {"StereoChangesAtSliceStarts", 2, 48000, 1.0f, 0.0f, 512, 8192,
     {{512, gainId, 4.0f}, {1024, biasId, 0.5f}, {3072, gainId, 0.25f}, {3072, biasId, -1.25f}}},
    {"MonoChangeAtTheFirstFrame", 1, 48000, 1.0f, 0.0f, 256, 4096, {{0, gainId, 8.0f}, {0, biasId, 1.5f}}},
    {"MonoChangesInsideSlices", 1, 48000, 2.0f, 0.0f, 512, 8192, insideSlices},
    {"StereoChangesInsideSlices", 2, 48000, 2.0f, 0.0f, 512, 8192, insideSlices},
    {"StereoChangesEverySevenFrames", 2, 44100, 1.0f, 0.0f, 64, 4096, everyFewFrames(7, 4096)},
    {"MonoRampsTakeTheirEndWhereTheyStart", 1, 44100, 1.0f, 0.0f, 512, 4096,
     {{200, gainId, 6.0f, true}, {1300, biasId, -1.5f, true}, {2048, gainId, 0.5f, true}}},
    {"StereoRampsTakeTheirEndWhereTheyStart", 2, 22050, 1.0f, 0.0f, 64, 2048,
     {{10, gainId, 6.0f, true}, {64, biasId, 1.0f, true}}},
    {"ValuesOutOfRangeAreClamped", 2, 48000, 1.0f, 0.0f, 256, 2048, {{300, gainId, 50.0f}, {700, biasId, -9.0f}}},
    {"MonoByConnection", 1, 192000, 3.0f, 0.25f, 4096, 16384, {{5000, gainId, 0.5f}}, Input::connection},
    {"StereoByConnectionIntoTheUnitsBuffers", 2, 11025, 3.0f, 0.25f, 4096, 12288, {{9000, biasId, -0.75f}},
     Input::connection, true},
    {"StereoIntoTheUnitsBuffersByCallback", 2, 96000, 2.0f, 1.0f, 137, 4000, {{1000, gainId, 7.0f}}, Input::callback,
     true},
};

class AuRender : public testing::TestWithParam<RenderCase> {};

TEST_P(AuRender, EachChannelEqualsTheMonoVst3BitForBit) {
    const RenderCase& c = GetParam();
    std::vector<std::vector<float>> inputs;
    for (uint32_t channel = 0; channel < c.channels; ++channel)
        inputs.push_back(processor::noise(c.length, 19 + 10 * channel));

    Started au = start(inputs, c.sampleRate, c.gain, c.bias, c.input, c.slice);
    ASSERT_TRUE(au.unit);
    const std::vector<std::vector<float>> actual = render(au, c.length, c.slice, c.changes, c.unitBuffers);
    ASSERT_EQ(actual.size(), c.channels);
    for (uint32_t channel = 0; channel < c.channels; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        std::unique_ptr<host::Processor> vst3 = startVst3(c.sampleRate, c.gain, c.bias);
        ASSERT_TRUE(vst3);
        const std::vector<float> expected = processor::render(*vst3, inputs[channel], c.slice, automation(c.changes),
                                                              processor::Placement::blockStart);
        EXPECT_TRUE(processor::bitsEqual(expected, actual[channel]));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AuRender, testing::ValuesIn(renderCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// A signal with silence, a loud burst and quiet noise, so that a reset has
// memory to clear.
std::vector<float> burst(size_t length) {
    std::vector<float> signal = processor::noise(length, 5, 0.01f);
    for (size_t i = length / 4; i < length / 2; ++i) signal[i] = i % 2 ? 0.9f : -0.9f;
    return signal;
}

// Reset clears what a VST3 processor's reactivation clears: the signal
// memory, with the glides settled on the values in force.
TEST(AuReset, ClearsAsAVst3ReactivationDoes) {
    const std::vector<float> input = burst(4096);
    const std::vector<Change> changes = {{1000, gainId, 7.0f}, {1010, biasId, 1.0f}};

    std::unique_ptr<host::Processor> vst3 = startVst3(48000, 2.0f, 0.0f);
    std::vector<float> expected =
        processor::render(*vst3, {input.begin(), input.begin() + 2048}, 512, automation(changes));
    ASSERT_EQ(vst3->setActive(false), kResultOk);
    ASSERT_EQ(vst3->setActive(true), kResultOk);
    const std::vector<float> second = processor::render(*vst3, {input.begin() + 2048, input.end()}, 512);
    expected.insert(expected.end(), second.begin(), second.end());

    Started au = start({input}, 48000, 2.0f, 0.0f);
    std::vector<float> actual = render(au, 2048, 512, changes)[0];
    ASSERT_EQ(au.unit->reset(kAudioUnitScope_Global, 0), noErr);
    const std::vector<float> rest = render(au, 2048, 512)[0];
    actual.insert(actual.end(), rest.begin(), rest.end());
    EXPECT_TRUE(processor::bitsEqual(expected, actual));

    // Without the reset the second half sounds otherwise: the test sees it.
    Started unreset = start({input}, 48000, 2.0f, 0.0f);
    EXPECT_FALSE(processor::bitsEqual(expected, render(unreset, 4096, 512, changes)[0]));
}

// Bypass hands the input through and keeps pulling; the engine starts
// afresh when it ends, as after a reset.
TEST(AuBypass, PassesTheInputThroughAndResetsWhenItEnds) {
    const std::vector<float> input = burst(3072);
    Started au = start({input}, 44100, 5.0f, 0.5f);
    render(au, 1024, 512);
    ASSERT_EQ(au.unit->set(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, UInt32(1)), noErr);
    const std::vector<float> bypassed = render(au, 1024, 512)[0];
    EXPECT_TRUE(processor::bitsEqual({input.begin() + 1024, input.begin() + 2048}, bypassed));
    ASSERT_EQ(au.unit->set(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, UInt32(0)), noErr);
    const std::vector<float> after = render(au, 1024, 512)[0];

    std::unique_ptr<host::Processor> vst3 = startVst3(44100, 5.0f, 0.5f);
    EXPECT_TRUE(processor::bitsEqual(processor::render(*vst3, {input.begin() + 2048, input.end()}, 512), after));
}

}  // namespace
}  // namespace au_tests
