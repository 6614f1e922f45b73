// The saved state: 8 bytes, Gain then Bias as little-endian floats; what a
// load accepts, clamps and refuses, and how streams that misbehave are met.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/memory_stream.h"
#include "host/processor.h"
#include "processor_support.h"

namespace processor {
namespace {

// Loads and saves go through the processor's component on in-memory streams, and the result is
// judged by the values a later save writes. Most tests start from holding(2.0f, 0.5f) and then
// offer 5.0 and 1.0. Those starting values differ from the defaults and from the offered ones, so
// a refused load that still changed either value shows up. The parameterized tests keep their rows
// in tables, and the row's name becomes the test's name.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A processor holding a known state, so that "unchanged" means something.
std::unique_ptr<host::Processor> holding(float gain, float bias) {
    auto p = createProcessor();
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(p->initialize(), kResultOk);
    EXPECT_EQ(loadState(*p, gain, bias), kResultOk);
    return p;
}

TEST(SaveState, DefaultsAreTheKnownBytes) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    host::MemoryStream stream;
    ASSERT_EQ(p->component().getState(stream.stream()), kResultOk);
    // 00 00 80 3F is 0x3F800000 in little-endian order, the float 1.0; four zero bytes are 0.0.
    EXPECT_EQ(stream.bytes(), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00}));
    // The whole log is compared, so a save split into two writes of four bytes would fail.
    EXPECT_EQ(stream.log().text(), "write(8)");
}

struct LoadCase {
    const char* name;
    float gain, bias;
    tresult expected;
    // For a refused row these are the 2.0 and 0.5 set by holding().
    StateValues after;  // what a save then writes
};

class LoadState : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadState, ClampsOrRefusesAsAWhole) {
    const LoadCase& row = GetParam();
    auto p = holding(2.0f, 0.5f);
    EXPECT_EQ(loadState(*p, row.gain, row.bias), row.expected);
    EXPECT_EQ(savedState(*p), row.after) << describe(savedState(*p));
}

// Infinities clamp like other values out of range, while a NaN in either field refuses both. In
// nanBias the gain of 1.0 is valid, yet 2.0 must remain.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadState,
    testing::Values(LoadCase{"inRange", 5.0f, 1.0f, kResultOk, {5.0f, 1.0f}},
                    LoadCase{"bounds", 0.1f, -2.5f, kResultOk, {0.1f, -2.5f}},
                    LoadCase{"aboveRange", 20.0f, -3.0f, kResultOk, {10.0f, -2.5f}},
                    LoadCase{"belowRange", 0.05f, 2.6f, kResultOk, {0.1f, 2.5f}},
                    LoadCase{"infiniteGain", inf, 0.0f, kResultOk, {10.0f, 0.0f}},
                    LoadCase{"minusInfiniteBias", 1.0f, -inf, kResultOk, {1.0f, -2.5f}},
                    LoadCase{"nanGain", nan, 0.0f, kResultFalse, {2.0f, 0.5f}},
                    LoadCase{"nanBias", 1.0f, nan, kResultFalse, {2.0f, 0.5f}},
                    LoadCase{"bothNan", nan, nan, kResultFalse, {2.0f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadState, OtherLengthsAreRefused) {
    for (const size_t length : {0, 1, 4, 7, 9, 16}) {
        auto p = holding(2.0f, 0.5f);
        std::vector<uint8_t> bytes = stateBytes(5.0f, 1.0f);
        // Cuts the state short or pads it with zeros. Length 4 leaves a whole gain, and 9 and 16
        // hold the complete state with bytes after it, so the length alone must cause the refusal.
        bytes.resize(length, 0);
        host::MemoryStream stream(bytes);
        EXPECT_EQ(p->component().setState(stream.stream()), kResultFalse) << length << " bytes";
        EXPECT_EQ(savedState(*p), (StateValues{2.0f, 0.5f})) << length << " bytes";
    }
}

TEST(LoadState, EmptyStreamPointerIsRefused) {
    auto p = holding(2.0f, 0.5f);
    EXPECT_EQ(p->component().setState(nullptr), kResultFalse);
    EXPECT_EQ(p->component().getState(nullptr), kResultFalse);
    EXPECT_EQ(savedState(*p), (StateValues{2.0f, 0.5f}));
}

struct StreamFault {
    const char* name;
    host::MemoryStream::Faults faults;
};

// Starts from default faults and lets the callback alter some, so that a table row can be one
// expression. The lambdas capture nothing and therefore convert to the function pointer.
host::MemoryStream::Faults faultsWith(void (*set)(host::MemoryStream::Faults&)) {
    host::MemoryStream::Faults f;
    set(f);
    return f;
}

class FaultyStream : public testing::TestWithParam<StreamFault> {};

TEST_P(FaultyStream, IsRefusedAndChangesNothing) {
    auto p = holding(2.0f, 0.5f);
    host::MemoryStream stream(stateBytes(5.0f, 1.0f));
    // The bytes are the valid state that the inRange row loads, which leaves the fault as the only
    // reason to refuse.
    stream.faults = GetParam().faults;
    EXPECT_EQ(p->component().setState(stream.stream()), kResultFalse);
    EXPECT_EQ(savedState(*p), (StateValues{2.0f, 0.5f})) << describe(savedState(*p));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyStream,
    testing::Values(StreamFault{"seekToEndFails", faultsWith([](auto& f) { f.seekEnd = true; })},
                    StreamFault{"tellFails", faultsWith([](auto& f) { f.tell = true; })},
                    StreamFault{"seekToStartFails", faultsWith([](auto& f) { f.seekSet = true; })},
                    StreamFault{"seekFailsWithInvalidArgument", faultsWith([](auto& f) {
                                    f.seekEnd = true;
                                    // The test still expects kResultFalse, so the stream's own
                                    // error code must not be passed on.
                                    f.failure = kInvalidArgument;
                                })},
                    StreamFault{"shortReads", faultsWith([](auto& f) { f.readLimit = 4; })},
                    StreamFault{"emptyReads", faultsWith([](auto& f) { f.readLimit = 0; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadState, AStreamPositionedPastItsStartIsReadFromItsFirstByte) {
    // Positions inside the 8 bytes, at their end and beyond it.
    for (const int64_t position : {1, 3, 8, 20}) {
        auto p = holding(2.0f, 0.5f);
        host::MemoryStream stream(stateBytes(5.0f, 1.0f));
        stream.setPosition(position);
        EXPECT_EQ(p->component().setState(stream.stream()), kResultOk) << "position " << position;
        EXPECT_EQ(savedState(*p), (StateValues{5.0f, 1.0f})) << "position " << position;
    }
}

TEST(SaveState, AShortWriteIsRefusedAndKeepsTheValues) {
    for (const int32_t limit : {0, 4, 7}) {
        auto p = holding(2.0f, 0.5f);
        host::MemoryStream stream;
        stream.faults.writeLimit = limit;
        EXPECT_EQ(p->component().getState(stream.stream()), kResultFalse) << "limit " << limit;
        // A single logged write shows that the rest was not sent in a second call.
        EXPECT_EQ(stream.log().count("write"), 1u) << "no retry";
        EXPECT_EQ(savedState(*p), (StateValues{2.0f, 0.5f}));
    }
}

TEST(SaveState, RightAfterALoadWritesTheAdjustedValues) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    ASSERT_EQ(loadState(*p, 20.0f, -3.0f), kResultOk);
    // The save follows the load with no audio rendered in between.
    EXPECT_EQ(stateBytes(10.0f, -2.5f), [&] {
        host::MemoryStream stream;
        EXPECT_EQ(p->component().getState(stream.stream()), kResultOk);
        return stream.bytes();
    }());
}

TEST(SaveState, FollowsTheHostsAutomation) {
    auto p = startSettled(48000);
    render(*p, noise(256, 1), 64, {{0, gainId, 1.0}, {128, biasId, 0.25}});
    // Automation values run from 0 to 1 over the range: gain 1.0 gives 10.0, and bias 0.25 gives
    // -2.5 + 0.25 * 5 = -1.25.
    EXPECT_EQ(savedState(*p), (StateValues{10.0f, -1.25f})) << describe(savedState(*p));
}

}  // namespace
}  // namespace processor
