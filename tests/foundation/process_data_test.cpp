// The ProcessData builder: the record a processor reads must point at the
// buffers and lists the test gave, bus by bus and channel by channel.

#include <gtest/gtest.h>

#include "host/parameter_changes.h"
#include "host/process_data.h"

namespace foundation {
namespace {

// The arrays stay unfilled on purpose: only their addresses are compared, and no sample is read.
TEST(ProcessDataBuilder, LaysOutBusesChannelsAndChangeLists) {
    float a[4], b[4], c[4];
    host::ParameterChanges in, out;
    host::ProcessDataBuilder builder;
    // Buses keep the order of the calls. The empty braces add an input bus with no channels, which
    // still counts, so numInputs is 2 while that bus reports 0 channels.
    builder.samples(4).inputBus({a}).inputBus({}).outputBus({b, c}).inputChanges(in.changes()).outputChanges(out.changes());
    const ProcessData& data = builder.build();
    EXPECT_EQ(data.numSamples, 4);
    EXPECT_EQ(data.symbolicSampleSize, kSample32);
    ASSERT_EQ(data.numInputs, 2);
    ASSERT_EQ(data.numOutputs, 1);
    EXPECT_EQ(data.inputs[0].numChannels, 1);
    EXPECT_EQ(data.inputs[0].channelBuffers32[0], a);
    EXPECT_EQ(data.inputs[1].numChannels, 0);
    EXPECT_EQ(data.outputs[0].numChannels, 2);
    EXPECT_EQ(data.outputs[0].channelBuffers32[0], b);
    EXPECT_EQ(data.outputs[0].channelBuffers32[1], c);
    EXPECT_EQ(data.inputParameterChanges, in.changes());
    EXPECT_EQ(data.outputParameterChanges, out.changes());
    // Whatever the test did not set has to be null, so that a processor can tell it is absent.
    EXPECT_EQ(data.processContext, nullptr);
    EXPECT_EQ(data.inputEvents, nullptr);
}

// Without buses the arrays must be null too, not merely have a count of 0.
TEST(ProcessDataBuilder, AnEmptyBlockHasNoBuses) {
    host::ProcessDataBuilder builder;
    const ProcessData& data = builder.samples(0).build();
    EXPECT_EQ(data.numInputs, 0);
    EXPECT_EQ(data.numOutputs, 0);
    EXPECT_EQ(data.inputs, nullptr);
    EXPECT_EQ(data.outputs, nullptr);
    EXPECT_EQ(data.inputParameterChanges, nullptr);
}

}  // namespace
}  // namespace foundation
