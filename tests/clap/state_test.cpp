// The CLAP state: the VST3 processor's 8 bytes, round trips, and refusals
// of what the VST3 processor refuses, with nothing changed.

#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "clap_support.h"
#include "host/clap/clap_streams.h"
#include "host/memory_stream.h"

namespace clap_tests {
namespace {

// A failed getState is only recorded, because ASSERT cannot be used in a function that returns a
// value; the caller then compares whatever bytes arrived.
std::vector<uint8_t> vst3Saved(host::Processor& processor) {
    host::MemoryStream stream;
    EXPECT_EQ(processor.component().getState(stream.stream()), kResultOk);
    return stream.bytes();
}

// variant() names the plug-in under test, and the instantiation further down runs each TEST_P of
// this class for every variant.
class ClapState : public ClapVariant {};

TEST_P(ClapState, SavesTheVst3ProcessorsBytes) {
    std::unique_ptr<Instance> clap = startSettled(variant(), 48000, 4.0, 0.5);
    std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 4.0, 0.5);
    const std::optional<std::vector<uint8_t>> saved = clap->plugin->save();
    ASSERT_TRUE(saved);
    // Checked against fixed bytes as well as the VST3 processor's, so a change of format made in
    // both plug-ins at once still fails.
    EXPECT_EQ(*saved, processor::stateBytes(4.0f, 0.5f));
    EXPECT_EQ(*saved, vst3Saved(*vst3));
}

// Events delivered through process are in the state saved after them.
TEST_P(ClapState, SavesWhatProcessDelivered) {
    std::unique_ptr<Instance> clap = startSettled(variant(), 48000);
    render(*clap->plugin, processor::noise(512, 3), {512}, {{100, gainId, 2.5}, {200, biasId, -1.0}});
    // An empty optional never equals a vector, so a failed save fails here too. Both values are
    // exact as floats, which lets the checks below compare doubles with ==.
    EXPECT_EQ(clap->plugin->save(), processor::stateBytes(2.5f, -1.0f));
    EXPECT_EQ(clap->plugin->value(gainId), 2.5);
    EXPECT_EQ(clap->plugin->value(biasId), -1.0);
}

// A host may move one byte at a time; the state is the same.
TEST_P(ClapState, RoundTripsThroughStreamsOfAnyPieceSize) {
    // A piece of 3 bytes does not line up with the 4-byte floats, so one value arrives over
    // several calls; 8 is the whole state, and UINT64_MAX sets no practical limit.
    for (uint64_t chunk : {uint64_t{1}, uint64_t{3}, uint64_t{8}, UINT64_MAX}) {
        SCOPED_TRACE(chunk);
        std::unique_ptr<Instance> source = startSettled(variant(), 48000, 7.25f, -2.0f);
        const std::optional<std::vector<uint8_t>> saved = source->plugin->save(chunk);
        ASSERT_TRUE(saved);
        // The target is only created, not started, so load has to work before activation.
        std::unique_ptr<Instance> target = createInstance(variant());
        ASSERT_TRUE(target->plugin->load(*saved, chunk));
        EXPECT_EQ(target->plugin->value(gainId), 7.25);
        EXPECT_EQ(target->plugin->value(biasId), -2.0);
        EXPECT_EQ(target->plugin->save(), saved);
    }
}

// Loaded values out of range are brought into it, as the VST3 processor does.
TEST_P(ClapState, LoadClampsAsTheVst3Does) {
    std::unique_ptr<Instance> clap = createInstance(variant());
    std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000);
    // Both values lie outside the range: 100 comes down to 10 and minus infinity comes up to -2.5.
    // An infinity is clamped, unlike NaN, which is refused.
    const std::vector<uint8_t> bytes = processor::stateBytes(100.0f, -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(clap->plugin->load(bytes));
    host::MemoryStream stream(bytes);
    ASSERT_EQ(vst3->component().setState(stream.stream()), kResultOk);
    EXPECT_EQ(clap->plugin->save(), vst3Saved(*vst3));
    EXPECT_EQ(clap->plugin->value(gainId), 10.0);
    EXPECT_EQ(clap->plugin->value(biasId), -2.5);
}

// The host is told that the values changed without an event.
TEST_P(ClapState, LoadAsksTheHostToRescanValues) {
    std::unique_ptr<Instance> clap = createInstance(variant());
    ASSERT_TRUE(clap->plugin->load(processor::stateBytes(2.0f, 1.0f)));
    // The flags are part of the text counted, so a rescan asking for anything other than values
    // would not match.
    EXPECT_EQ(clap->host.count("params.rescan(" + std::to_string(CLAP_PARAM_RESCAN_VALUES) + ")"), 1u);
    EXPECT_EQ(clap->host.count("wrong thread"), 0u);
}

// One refused load. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t chunk;
    // Empty means the stream never fails, which differs from 0, an error before the first byte.
    std::optional<uint64_t> failAt;  // the stream answers an error from here
};

// The extra byte follows a state that is valid by itself, so a loader that stops reading after 8
// bytes would wrongly accept it.
std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, uint8_t extra) {
    bytes.push_back(extra);
    return bytes;
}

const float nan = std::numeric_limits<float>::quiet_NaN();

// The error rows carry valid bytes, so only the stream's answer can cause the refusal. In
// ErrorAtTheEnd all 8 bytes arrive and the error comes where the end of the stream would be, so
// load must tell the two apart.
const Malformed malformedStates[] = {
    {"Empty", {}, UINT64_MAX, {}},
    {"SevenBytes", {0, 0, 0x80, 0x40, 0, 0, 0}, UINT64_MAX, {}},
    {"NineBytes", withByte(processor::stateBytes(2.0f, 1.0f), 0), UINT64_MAX, {}},
    {"NineBytesOneAtATime", withByte(processor::stateBytes(2.0f, 1.0f), 0), 1, {}},
    {"NaNGain", processor::stateBytes(nan, 1.0f), UINT64_MAX, {}},
    {"NaNBias", processor::stateBytes(2.0f, nan), UINT64_MAX, {}},
    {"ErrorAtTheStart", processor::stateBytes(2.0f, 1.0f), UINT64_MAX, 0},
    {"ErrorAfterFourBytes", processor::stateBytes(2.0f, 1.0f), 4, 4},
    {"ErrorAtTheEnd", processor::stateBytes(2.0f, 1.0f), UINT64_MAX, 8},
};

class ClapMalformedState : public testing::TestWithParam<Malformed> {};

void isRefusedWithNothingChanged(const Malformed& m, const Variant& variant);

TEST_P(ClapMalformedState, IsRefusedWithNothingChanged) {
    // The test parameter is the malformed row, so the variants are looped over here instead of
    // being a parameter as in ClapState.
    const Malformed& m = GetParam();
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.id);
        isRefusedWithNothingChanged(m, variant);
    }
}

// The instance starts from 3.0 and 0.25, values no row contains, so a partial load shows. In
// NaNBias, for example, the Gain of 2.0 is valid, yet it must not be applied once the Bias is
// refused.
void isRefusedWithNothingChanged(const Malformed& m, const Variant& variant) {
    std::unique_ptr<Instance> clap = startSettled(variant, 48000, 3.0, 0.25);
    const std::optional<std::vector<uint8_t>> before = clap->plugin->save();

    // The stream is built by hand and given to the state extension directly, so that failAt can be
    // set on it.
    host::ClapInStream stream(m.bytes);
    stream.chunk = m.chunk;
    stream.failAt = m.failAt;
    EXPECT_FALSE(clap->plugin->state()->load(clap->plugin->plugin(), stream.stream()));
    EXPECT_EQ(clap->plugin->save(), before);
    EXPECT_EQ(clap->plugin->value(gainId), 3.0);
    EXPECT_EQ(clap->host.count("params.rescan"), 0u);

    // The VST3 processor refuses the same bytes (a stream error aside,
    // which its stream cannot express).
    if (!m.failAt) {
        std::unique_ptr<host::Processor> vst3 = startVst3Settled(48000, 3.0, 0.25);
        host::MemoryStream vst3Stream(m.bytes);
        EXPECT_EQ(vst3->component().setState(vst3Stream.stream()), kResultFalse);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClapMalformedState, testing::ValuesIn(malformedStates),
                         [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST_P(ClapState, SaveFailsOnAStreamThatFails) {
    std::unique_ptr<Instance> clap = startSettled(variant(), 48000);
    // Each room is short of the 8 bytes needed: none at all, part of the first float, and one byte
    // too few.
    for (uint64_t room : {0, 3, 7}) {
        host::ClapOutStream stream;
        stream.failAfter = room;
        EXPECT_FALSE(clap->plugin->state()->save(clap->plugin->plugin(), stream.stream())) << room << " bytes";
    }
}

INSTANTIATE_FOR_EVERY_VARIANT(ClapState);

// The mono and the stereo plug-in keep one state, so a session can switch
// from one to the other and keep its settings.
TEST(ClapStateAcrossVariants, EitherLoadsTheStateTheOtherSaved) {
    // Pointers keep the pairs from copying the variants; both directions are tried.
    for (const auto& [from, to] : {std::pair{&variants[0], &variants[1]}, std::pair{&variants[1], &variants[0]}}) {
        SCOPED_TRACE(std::string(from->id) + " to " + to->id);
        std::unique_ptr<Instance> source = startSettled(*from, 48000, 7.5, -1.25);
        const std::optional<std::vector<uint8_t>> saved = source->plugin->save();
        ASSERT_TRUE(saved);
        std::unique_ptr<Instance> target = createInstance(*to);
        ASSERT_TRUE(target->plugin->load(*saved));
        EXPECT_EQ(target->plugin->value(gainId), 7.5);
        EXPECT_EQ(target->plugin->value(biasId), -1.25);
        EXPECT_EQ(target->plugin->save(), saved);
    }
}

}  // namespace
}  // namespace clap_tests
