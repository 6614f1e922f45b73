/*
 * Steps saturatorStep sample by sample on engines from activeEngine and compares the results
 * mostly bit for bit. The example rows hold literal outputs, while the later tests rebuild the
 * expected value from saturationCurve, saturationIntegral and fastReciprocal. The Engine carries
 * state from one call to the next: the previous argument, the gliding gain and bias, and the
 * biasOffset and gainReciprocal that follow them. Samples must therefore be fed in order, and each
 * test starts from its own engine. Parameters set through activeEngine start settled; those set
 * afterwards glide.
 */
#include "dsp/saturator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/fastmath.h"
#include "test_support.h"

using testing_support::activeEngine;
using testing_support::bits;

namespace {

// Advances the caller's engine, so a second call would go on from the last sample of the first.
std::vector<float> saturate(Engine& engine, const std::vector<float>& inputs) {
    std::vector<float> outputs;
    for (float input : inputs) outputs.push_back(saturatorStep(&engine, input));
    return outputs;
}

struct ExampleCase {
    const char* name;
    float gain, bias;
    std::vector<float> inputs, outputs;
};

// Test names say which row; no byte dump of it.
void PrintTo(const ExampleCase& row, std::ostream* out) { *out << row.name; }

class SaturatorExample : public ::testing::TestWithParam<ExampleCase> {};

// Comparing bit patterns also tells +0 from -0, which a float comparison would let pass.
TEST_P(SaturatorExample, GivesTheExactOutputs) {
    const ExampleCase& c = GetParam();
    Engine engine = activeEngine(c.gain, c.bias);
    const std::vector<float> outputs = saturate(engine, c.inputs);
    ASSERT_EQ(outputs.size(), c.outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(bits(outputs[i]), bits(c.outputs[i])) << "sample " << i << ": " << outputs[i];
    }
}

// Silence at bias 1 must still give zeros, so the bias may not leak into the output. In the last
// row the first 0.25 covers the move away from silence; the second, with the argument at rest,
// gives the settled value.
INSTANTIATE_TEST_SUITE_P(
    Examples, SaturatorExample,
    ::testing::Values(
        ExampleCase{"silenceAtGain2Bias1", 2.0f, 1.0f, std::vector<float>(8, 0.0f),
                    std::vector<float>(8, 0.0f)},
        // The average of the curve over [0, 1], then the curve at 1.
        ExampleCase{"stepAtUnity", 1.0f, 0.0f, {1.0f, 1.0f, 1.0f},
                    {0.41136086f, 0.73714864f, 0.73714864f}},
        ExampleCase{"stepAfterSilenceAtGain2Bias1", 2.0f, 1.0f, {0.0f, 0.0f, 0.25f, 0.25f},
                    {0.0f, 0.0f, 0.051059939f, 0.092574045f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sample 0 is skipped because it still averages over the step from silence. After that the curve
// is almost 1, and dividing by the gain of 10 leaves just under 0.1.
TEST(SaturatorStep, ConstantInputAtGain10SettlesSaturatedAndCompensated) {
    Engine engine = activeEngine(10.0f, 0.0f);
    const std::vector<float> outputs = saturate(engine, std::vector<float>(4, 1.0f));
    for (size_t i = 1; i < outputs.size(); ++i) EXPECT_EQ(outputs[i], 0.09999998f) << i;
}

// Arguments closer than 0.001 use the curve at the midpoint; farther apart,
// the divided difference of the integral.
TEST(SaturatorStep, MidpointOnlyForCloseArguments) {
    const float previous = 0.5f;
    struct Row {
        float step;
        bool midpoint;
    };
    // The steps lie on both sides of 0.001 and in both directions, so the size of the distance
    // must decide and not its sign.
    for (Row row : {Row{0.0009f, true}, Row{-0.0009f, true}, Row{0.0011f, false},
                    Row{-0.0011f, false}, Row{0.25f, false}}) {
        // A new engine for each row, because every step replaces the previous argument. At gain 1
        // and bias 0 the argument is the input itself, so the next call leaves 0.5 behind.
        Engine engine = activeEngine(1.0f, 0.0f);
        saturatorStep(&engine, previous);
        const float x = previous + row.step;
        const float midpoint = saturationCurve((x + previous) * 0.5f);
        const float divided =
            (saturationIntegral(x) - saturationIntegral(previous)) * fastReciprocal(x - previous);
        const float expected = (row.midpoint ? midpoint : divided) * engine.gainReciprocal;
        EXPECT_EQ(bits(saturatorStep(&engine, x)), bits(expected)) << "step " << row.step;
        // If both formulas gave the same bits, the row would pass whichever branch ran.
        EXPECT_NE(bits(midpoint), bits(divided)) << "step " << row.step << " tells nothing";
    }
}

TEST(SaturatorStep, BiasGlideMovesTheOffsetUntilItSnaps) {
    Engine engine = activeEngine(1.0f, 0.0f);
    engineSetParameter(&engine, 1, 1.0f);
    int samples = 0;
    bool glideWasAudible = false;
    // The cap ends the loop if the glide never lands; the check of biasValue after it then fails.
    while (engine.biasValue != engine.biasTarget && samples < 100000) {
        const float offsetBefore = engine.biasOffset;
        const float out = saturatorStep(&engine, 0.0f);
        ++samples;
        ASSERT_EQ(bits(engine.biasOffset), bits(saturationCurve(engine.biasValue)));
        if (engine.biasValue != engine.biasTarget) {
            ASSERT_NE(engine.biasOffset, offsetBefore) << "sample " << samples;
            glideWasAudible = glideWasAudible || out != 0.0f;
        }
    }
    EXPECT_TRUE(glideWasAudible);
    EXPECT_EQ(engine.biasValue, 1.0f);
    // The sample after the snap still sees the last gliding argument; from
    // then on the argument is still and silence comes out exactly.
    saturatorStep(&engine, 0.0f);
    // Zero bits mean +0 exactly, so a tiny remainder or a -0 fails.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bits(saturatorStep(&engine, 0.0f)), 0u) << i;
}

TEST(SaturatorStep, GainGlideRefreshesTheReciprocal) {
    Engine engine = activeEngine(1.0f, 0.0f);
    engineSetParameter(&engine, 0, 4.0f);
    for (int i = 0; i < 100; ++i) {
        saturatorStep(&engine, 0.1f);
        ASSERT_EQ(bits(engine.gainReciprocal), bits(fastReciprocal(engine.gainValue))) << i;
    }
    // Still strictly between start and target after 100 samples, so the loop checked the
    // reciprocal on a moving gain throughout.
    EXPECT_GT(engine.gainValue, 1.0f);
    EXPECT_LT(engine.gainValue, 4.0f);
}

TEST(SaturatorStep, SettledParametersAreNotTouched) {
    Engine engine = activeEngine(3.0f, -0.5f);
    const float offset = engine.biasOffset, reciprocal = engine.gainReciprocal;
    // The input climbs from 0 to 0.99 while the parameters rest, so a change in them could not
    // come from a glide.
    for (int i = 0; i < 100; ++i) saturatorStep(&engine, 0.01f * i);
    EXPECT_EQ(engine.gainValue, 3.0f);
    EXPECT_EQ(engine.biasValue, -0.5f);
    EXPECT_EQ(bits(engine.biasOffset), bits(offset));
    EXPECT_EQ(bits(engine.gainReciprocal), bits(reciprocal));
}

}  // namespace
