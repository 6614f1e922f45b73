// The processor's saved state handed to the controller: what it takes, what
// it refuses, and that a refusal changes neither value.

#include <cstdint>
#include <limits>
#include <vector>

#include "host/memory_stream.h"
#include "tests/controller/controller_test.h"

namespace controller_test {
namespace {

// Loads byte streams into the controller and checks the result code together with the values held
// afterwards. stateRows lists the streams, the faults to inject and the expected outcome;
// ComponentState first puts both parameters at known values, then its test body loads one row. An
// accepted row is compared by plain value, a refused one by the normalized values set beforehand.
// The tests after it use the base fixture directly for a null stream, the starting position and
// the calls that are not implemented.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Values set before each load, so that "unchanged" differs from the defaults
// and from everything a row loads.
constexpr double kGainBefore = 0.25, kBiasBefore = 0.75;

// The first vector is taken by value, so the append works on a copy and the caller's bytes stay as
// they were.
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct StateRow {
    const char* name;
    std::vector<uint8_t> bytes;
    host::MemoryStream::Faults faults;
    tresult result;  // kResultFalse rows keep the values from before
    // Refused rows put 0 here, which the test does not read.
    double gain, bias;  // plain values held after an accepted load
};

host::MemoryStream::Faults noFaults() { return {}; }
host::MemoryStream::Faults readLimit(int32_t limit) {
    host::MemoryStream::Faults faults;
    // 0 is a real limit, used by the reads_nothing row, so it cannot stand for "no limit".
    faults.readLimit = limit;
    return faults;
}
// The flags pick which stream calls fail, and failure is the code they report. The row that
// reports kInvalidArgument still expects kResultFalse, so the stream's own code is not passed on.
host::MemoryStream::Faults failing(bool seekSet, bool seekEnd, bool tell, tresult failure = kResultFalse) {
    host::MemoryStream::Faults faults;
    faults.seekSet = seekSet;
    faults.seekEnd = seekEnd;
    faults.tell = tell;
    faults.failure = failure;
    return faults;
}

// Both floats are judged before either is stored: nan_bias carries a usable gain of 2.0 that must
// still be dropped. Numbers out of range, infinities included, are clamped instead, so 20.0 and
// -3.0 are held as 10.0 and -2.5. short_read_of_a_long_stream allows 8 bytes, enough for both
// floats, yet expects a refusal: a read that comes up short is not accepted for having delivered
// the first 8.
std::vector<StateRow> stateRows() {
    // Spelled out to pin the layout independently of stateBytes: 00 00 80 3F is the little-endian
    // float 1.0 for gain, and the four zero bytes are 0.0 for bias.
    const std::vector<uint8_t> defaults = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00};
    return {
        {"default_bytes", defaults, noFaults(), kResultOk, 1.0, 0.0},
        {"out_of_range", stateBytes(20.0f, -3.0f), noFaults(), kResultOk, 10.0, -2.5},
        {"below_range", stateBytes(0.05f, 3.0f), noFaults(), kResultOk, 0.1, 2.5},
        {"plus_infinity_gain", stateBytes(inf, 0.0f), noFaults(), kResultOk, 10.0, 0.0},
        {"minus_infinity_bias", stateBytes(1.0f, -inf), noFaults(), kResultOk, 1.0, -2.5},
        {"minus_infinity_gain", stateBytes(-inf, inf), noFaults(), kResultOk, 0.1, 2.5},
        // Floats are widened exactly, not rounded to a nearby double.
        {"widened_exactly", stateBytes(3.3f, 0.3f), noFaults(), kResultOk, double(3.3f), double(0.3f)},
        {"negative_zero_bias", stateBytes(2.0f, -0.0f), noFaults(), kResultOk, 2.0, -0.0},
        {"nan_gain", stateBytes(nan, 1.0f), noFaults(), kResultFalse, 0, 0},
        {"nan_bias", stateBytes(2.0f, nan), noFaults(), kResultFalse, 0, 0},
        {"negative_nan_bias", stateBytes(2.0f, -nan), noFaults(), kResultFalse, 0, 0},
        {"signalling_nan_gain", stateBytes(std::numeric_limits<float>::signaling_NaN(), 1.0f), noFaults(), kResultFalse, 0, 0},
        {"empty", {}, noFaults(), kResultFalse, 0, 0},
        {"four_bytes", {0x00, 0x00, 0x80, 0x3F}, noFaults(), kResultFalse, 0, 0},
        {"seven_bytes", {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00}, noFaults(), kResultFalse, 0, 0},
        // A longer stream is taken from its first 8 bytes, whatever follows.
        {"twelve_bytes", concat(stateBytes(2.0f, 1.5f), stateBytes(nan, 0)), noFaults(), kResultOk, 2.0, 1.5},
        {"nine_bytes", concat(stateBytes(4.0f, -1.0f), {0xFF}), noFaults(), kResultOk, 4.0, -1.0},
        {"seek_end_fails", stateBytes(2.0f, 1.5f), failing(false, true, false), kResultFalse, 0, 0},
        {"tell_fails", stateBytes(2.0f, 1.5f), failing(false, false, true), kResultFalse, 0, 0},
        {"seek_set_fails", stateBytes(2.0f, 1.5f), failing(true, false, false), kResultFalse, 0, 0},
        {"seek_fails_with_invalid_argument", stateBytes(2.0f, 1.5f), failing(true, true, false, kInvalidArgument),
         kResultFalse, 0, 0},
        {"short_reads", stateBytes(2.0f, 1.5f), readLimit(4), kResultFalse, 0, 0},
        {"reads_nothing", stateBytes(2.0f, 1.5f), readLimit(0), kResultFalse, 0, 0},
        {"short_read_of_a_long_stream", concat(stateBytes(2.0f, 1.5f), stateBytes(1, 1)), readLimit(8),
         kResultFalse, 0, 0},
    };
}

class ComponentState : public ControllerTest, public ::testing::WithParamInterface<StateRow> {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ASSERT_EQ(controller_.setParamNormalized(kParamGainId, kGainBefore), kResultOk);
        ASSERT_EQ(controller_.setParamNormalized(kParamBiasId, kBiasBefore), kResultOk);
    }
};

TEST_P(ComponentState, TakesOrRefusesAsAWhole) {
    const StateRow& row = GetParam();
    host::MemoryStream stream(row.bytes);
    stream.faults = row.faults;
    EXPECT_EQ(controller_.setComponentState(stream.stream()), row.result);
    if (row.result == kResultOk) {
        EXPECT_TRUE(holds(controller_, kParamGainId, row.gain));
        EXPECT_TRUE(holds(controller_, kParamBiasId, row.bias));
    } else {
        // The equality is exact, so 0.25, which is about 2.575 plain, has to come back without any
        // rounding error.
        EXPECT_EQ(controller_.getParamNormalized(kParamGainId), kGainBefore);
        EXPECT_EQ(controller_.getParamNormalized(kParamBiasId), kBiasBefore);
    }
    EXPECT_EQ(stream.log().count("write"), 0u) << stream.log().text();
    // The load must not keep a reference to the stream, whether it was accepted or refused.
    EXPECT_EQ(stream.refCount(), 1);
}

// Row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Streams, ComponentState, ::testing::ValuesIn(stateRows()),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return info.param.name; });

TEST_F(ControllerTest, ComponentStateWithoutAStreamIsRefused) {
    // The base fixture lacks ComponentState's preset, so the value that must survive is set here.
    ASSERT_EQ(controller_.setParamNormalized(kParamBiasId, kBiasBefore), kResultOk);
    EXPECT_EQ(controller_.setComponentState(nullptr), kResultFalse);
    EXPECT_EQ(controller_.getParamNormalized(kParamBiasId), kBiasBefore);
}

// The stream is read from its first byte, whatever its position.
TEST_F(ControllerTest, ComponentStateIsReadFromTheStart) {
    host::MemoryStream stream(stateBytes(2.0f, 1.5f));
    // From position 6 only 2 of the 8 bytes are left, so a load that did not rewind could not get
    // both floats.
    stream.setPosition(6);
    ASSERT_EQ(controller_.setComponentState(stream.stream()), kResultOk);
    EXPECT_TRUE(holds(controller_, kParamGainId, 2.0));
    EXPECT_TRUE(holds(controller_, kParamBiasId, 1.5));
    // Seeking to the end and asking for the position gives the length; then come the rewind and
    // one read of all 8 bytes. The whole text is compared, so an extra or reordered call fails the
    // test.
    EXPECT_EQ(stream.log().text(), "seek(0,end) tell seek(0,set) read(8)");
}

// The controller has no state of its own; the stream is not even touched.
TEST_F(ControllerTest, OwnStateIsNotImplemented) {
    host::MemoryStream stream(stateBytes(2.0f, 1.5f));
    EXPECT_EQ(controller_.setState(stream.stream()), kNotImplemented);
    EXPECT_EQ(controller_.getState(stream.stream()), kNotImplemented);
    EXPECT_EQ(controller_.setState(nullptr), kNotImplemented);
    EXPECT_EQ(controller_.getState(nullptr), kNotImplemented);
    EXPECT_TRUE(stream.log().calls().empty()) << stream.log().text();
    EXPECT_EQ(stream.bytes(), stateBytes(2.0f, 1.5f));
    // Taking the stream's gain of 2.0 would have given about 0.19 here instead of the default.
    EXPECT_EQ(controller_.getParamNormalized(kParamGainId), 0.09090909090909091);
}

}  // namespace
}  // namespace controller_test
