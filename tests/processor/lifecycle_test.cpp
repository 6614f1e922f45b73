// The processor's life: initialize and terminate, the answers a host reads
// before it sends audio, activation and what it takes from set-up.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsp/engine.h"
#include "host/audio_processor.h"
#include "host/processor.h"
#include "host/text.h"
#include "processor_support.h"

namespace processor {
namespace {

// Takes processors through the host's calls, in order and out of order, and checks what each call
// changes. Set-up, bus flags and parameter changes are stored first; setActive(true) is the point
// where the rate and the flags take effect and running glides end. Most of this cannot be read
// back, so the tests render this shared, constant signal and compare the bits with engineReference
// or with a second processor. Two renders are comparable only if both processors start from the
// same values and history.
const std::vector<float> signal = noise(4096, 17, 0.8f);

// A glide makes the sample rate audible: the smoothing pole comes from it.
std::vector<float> glide(host::Processor& p) {
    // Both changes fall on sample 0, so the glides run from the very start. Afterwards the
    // processor stands at gain 1.0 and bias 0.8, so a second glide on it shows nothing until the
    // values are put back.
    return render(p, signal, 256, {{0, gainId, 1.0}, {0, biasId, 0.8}});
}

TEST(Initialize, SecondCallIsRefusedAndKeepsTheChangedValues) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    // Moves both values away from their defaults, since a reset by the second initialize could not
    // be seen otherwise. Normalized 1.0 and 0.0 are plain 10 and -2.5, where the defaults are 1
    // and 0.
    ASSERT_EQ(flush(*p, {{gainId, 0, 1.0}, {biasId, 0, 0.0}}), kResultOk);
    EXPECT_EQ(p->initialize(), kResultFalse);
    EXPECT_EQ(savedState(*p), (StateValues{10.0f, -2.5f})) << describe(savedState(*p));
}

TEST(Initialize, AfterTerminateStartsOver) {
    // Each bus flag must be cleared: activating only the other one again
    // leaves the processor silent.
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "input bus activated again" : "output bus activated again");
        // Starts away from the defaults, at plain gain 10 and bias -2.5, so that the state saved
        // after the new initialize shows whether the values were reset.
        auto p = startSettled(48000, 1.0, 0.0);
        ASSERT_EQ(p->terminate(), kResultOk);
        ASSERT_EQ(p->initialize(), kResultOk);
        EXPECT_EQ(savedState(*p), (StateValues{1.0f, 0.0f})) << describe(savedState(*p));
        ASSERT_EQ(p->component().activateBus(kAudio, input ? kInput : kOutput, 0, 1), kResultOk);
        ASSERT_EQ(p->setActive(true), kResultOk);
        EXPECT_TRUE(allZero(render(*p, signal, 512)));
    }
}

TEST(Initialize, WithEmptyContextStillCountsAsNotInitialized) {
    auto p = createProcessor();
    EXPECT_EQ(p->initialize(nullptr), kResultOk);
    EXPECT_EQ(savedState(*p), (StateValues{1.0f, 0.0f}));
    // Had the call with the null context counted, this one would be a second initialize and would
    // answer kResultFalse.
    EXPECT_EQ(p->initialize(), kResultOk);
}

TEST(Initialize, TerminateAnswersOkInEveryState) {
    auto p = createProcessor();
    // Terminate is tried in three situations: before any initialize, after one, and once more with
    // no initialize in between.
    EXPECT_EQ(p->component().terminate(), kResultOk);
    ASSERT_EQ(p->initialize(), kResultOk);
    EXPECT_EQ(p->component().terminate(), kResultOk);
    EXPECT_EQ(p->component().terminate(), kResultOk);
}

TEST(ControllerClass, IsTheFactorysControllerClass) {
    auto p = createProcessor();
    unsigned char cid[16] = {};
    ASSERT_EQ(p->component().getControllerClassId(cid), kResultOk);
    // The literal pins the identifier. The comparison with the factory alone would still pass if
    // both sides changed together.
    EXPECT_EQ(host::identifierHex(cid), "2D8F47A103C64E9B8A15F2E4C7B9604D");
    EXPECT_EQ(host::identifierHex(cid), host::identifierHex(controllerClass()));
    // A null destination gives kResultFalse here, not the kInvalidArgument that the bus and set-up
    // calls give.
    EXPECT_EQ(p->component().getControllerClassId(nullptr), kResultFalse);
}

TEST(Unsupported, RequestsAnswerNotImplemented) {
    auto p = startSettled(48000);
    // Every field has its own value, so a write to the fields checked below would be noticed.
    RoutingInfo in{1, 2, 3}, out{4, 5, 6};
    EXPECT_EQ(p->component().setIoMode(0), kNotImplemented);
    EXPECT_EQ(p->component().setIoMode(1), kNotImplemented);
    EXPECT_EQ(p->component().getRoutingInfo(&in, &out), kNotImplemented);
    EXPECT_EQ(in.mediaType, 1);
    EXPECT_EQ(out.channel, 6);
    EXPECT_EQ(p->audioProcessor().setProcessing(1), kNotImplemented);
    EXPECT_EQ(p->audioProcessor().setProcessing(0), kNotImplemented);
}

TEST(SampleSize, OnlyThirtyTwoBitsAreProcessed) {
    auto p = createProcessor();
    const struct {
        int32_t size;
        tresult expected;
    } rows[] = {{kSample32, kResultOk}, {kSample64, kNotImplemented}, {2, kNotImplemented}, {-1, kNotImplemented}};
    for (const auto& row : rows)
        EXPECT_EQ(p->audioProcessor().canProcessSampleSize(row.size), row.expected) << "size " << row.size;
}

TEST(ConstantAnswers, LatencyTailAndContextRequirementsAreZeroInEveryState) {
    auto p = createProcessor();
    // The interface is fetched once and asked again in each state, so it has to keep answering
    // after stop as well.
    host::ProcessContextRequirements requirements(p->component().query<IProcessContextRequirements>());
    ASSERT_TRUE(requirements);
    auto check = [&](const char* state) {
        EXPECT_EQ(p->audioProcessor().getLatencySamples(), 0u) << state;
        EXPECT_EQ(p->audioProcessor().getTailSamples(), 0u) << state;
        EXPECT_EQ(requirements.getProcessContextRequirements(), 0u) << state;
    };
    check("created");
    ASSERT_EQ(p->start(), kResultOk);
    check("active");
    p->stop();
    check("terminated");
}

// --- Activation --------------------------------------------------------------

struct BusCase {
    const char* name;
    bool input, output;
    // True only in the row where both buses are on; one active bus is not enough for sound.
    bool audible;
};

class Activation : public testing::TestWithParam<BusCase> {};

TEST_P(Activation, NeedsBothBusesAtTheTimeOfActivation) {
    const BusCase& row = GetParam();
    auto p = createProcessor();
    host::ProcessorSetup setup;
    setup.inputBusActive = row.input;
    setup.outputBusActive = row.output;
    ASSERT_EQ(p->start(setup), kResultOk);
    const std::vector<float> out = render(*p, signal, 512);
    if (row.audible) {
        EXPECT_TRUE(bitsEqual(engineReference(48000, 1.0 / 11.0, 0.5, signal), out));
    } else {
        EXPECT_TRUE(allZero(out));
    }
}

// The prefix registers these rows as Buses/Activation, apart from the plain tests that use the
// suite name Activation.
INSTANTIATE_TEST_SUITE_P(Buses, Activation,
                         testing::Values(BusCase{"both", true, true, true}, BusCase{"inputOnly", true, false, false},
                                         BusCase{"outputOnly", false, true, false},
                                         BusCase{"neither", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Activation, ABusActivatedLaterCountsOnlyAtTheNextActivation) {
    auto p = createProcessor();
    host::ProcessorSetup setup;
    // Only the output is switched off. The input bus stays on from the set-up's default, so
    // activating the output later completes the pair.
    setup.outputBusActive = false;
    ASSERT_EQ(p->start(setup), kResultOk);
    ASSERT_EQ(p->component().activateBus(kAudio, kOutput, 0, 1), kResultOk);
    EXPECT_TRUE(allZero(render(*p, signal, 512)));
    // The flag set after the first activation is read here. The processor was silent until now,
    // yet its output must equal that of an engine starting fresh.
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(bitsEqual(engineReference(48000, 1.0 / 11.0, 0.5, signal), render(*p, signal, 512)));
}

TEST(Activation, DeactivatingLeavesTheEngineRunning) {
    // setActive(false) leaves the engine alone; a block that arrives anyway goes on
    // from where the engine was.
    auto interrupted = startSettled(48000, 0.4, 0.7);
    auto straight = startSettled(48000, 0.4, 0.7);
    // The second part continues the signal where the first stops, after ten blocks of 100, so the
    // uninterrupted processor is the reference for an engine that kept its state.
    const std::vector<float> first(signal.begin(), signal.begin() + 1000), second(signal.begin() + 1000, signal.end());
    render(*interrupted, first, 100);
    render(*straight, first, 100);
    ASSERT_EQ(interrupted->component().setActive(0), kResultOk);
    EXPECT_TRUE(bitsEqual(render(*straight, second, 100), render(*interrupted, second, 100)));
}

TEST(Activation, TwiceInARowIsLikeOnce) {
    auto once = startSettled(48000, 0.3, 0.6);
    auto twice = startSettled(48000, 0.3, 0.6);
    // Both processors first run the whole signal, so that the activations below meet an engine
    // with a history and not a fresh one.
    render(*once, signal, 64);
    render(*twice, signal, 64);
    ASSERT_EQ(once->setActive(true), kResultOk);
    ASSERT_EQ(twice->setActive(true), kResultOk);
    ASSERT_EQ(twice->setActive(true), kResultOk);
    EXPECT_TRUE(bitsEqual(render(*once, signal, 64), render(*twice, signal, 64)));
}

TEST(Activation, ReactivatingInTheMiddleOfAGlideEndsItAtItsTarget) {
    auto p = startSettled(48000, 0.0, 0.5);
    // The gain is sent from 0 towards 1.0, and only 300 samples follow, 6.25 ms at 48 kHz, in
    // three blocks.
    render(*p, std::vector<float>(signal.begin(), signal.begin() + 300), 100, {{0, gainId, 1.0}});
    ASSERT_EQ(p->setActive(false), kResultOk);
    ASSERT_EQ(p->setActive(true), kResultOk);
    auto settled = startSettled(48000, 1.0, 0.5);
    // The settled processor has not rendered anything yet. Equal bits therefore mean that the gain
    // jumped to its target and that nothing of the 300 earlier samples is left in the engine.
    EXPECT_TRUE(bitsEqual(render(*settled, signal, 100), render(*p, signal, 100)));
}

TEST(Activation, SilenceGivesExactSilenceFromTheFirstSample) {
    const std::vector<float> silence(2048, 0.0f);
    for (const double gain : {0.0, 0.5, 1.0})
        for (const double bias : {0.0, 0.3, 1.0}) {
            // With a bias other than zero a constant offset could reach the output, so each gain
            // is tried with each bias, and the very first sample counts too.
            auto p = startSettled(44100, gain, bias);
            EXPECT_TRUE(allZero(render(*p, silence, 128))) << "gain " << gain << ", bias " << bias;
        }
}

// --- Set-up -------------------------------------------------------------------

TEST(Setup, ANewRateTakesEffectAtTheNextActivation) {
    auto at48 = startSettled(48000);
    auto at96 = startSettled(96000);
    auto p = startSettled(48000);
    host::ProcessorSetup setup;
    setup.sampleRate = 96000;
    // The processor is still active while the new rate is stored, so the first glide below must
    // run at 48000 as before.
    ASSERT_EQ(p->setupProcessing(setup), kResultOk);
    const std::vector<float> expected48 = glide(*at48), expected96 = glide(*at96);
    // Guards the test itself: if both rates gave the same glide, the comparisons below could not
    // tell which one is in use.
    ASSERT_FALSE(bitsEqual(expected48, expected96)) << "the glide does not show the rate";
    EXPECT_TRUE(bitsEqual(expected48, glide(*p)));
    // Back to the defaults, settled, at the new rate.
    ASSERT_EQ(flush(*p, {{gainId, 0, 1.0 / 11.0}, {biasId, 0, 0.5}}), kResultOk);
    ASSERT_EQ(p->setActive(false), kResultOk);
    // This activation does two things: it takes over the 96000 and it ends the way back from 1.0
    // and 0.8 at the defaults. Without the second, the glide would start from other values than
    // the reference.
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(bitsEqual(expected96, glide(*p)));
}

TEST(Setup, RatesAreUsedAsTheNearestFloat) {
    // Several rates are not exact floats. Near 96000 floats lie 1/128 apart, so 96000.0001 is
    // stored as 96000; near 858857 they lie 1/16 apart, so 858856.99 becomes 858857.
    for (const double rate : {44100.0, 858857.0, 1234.5678, 96000.0001, 123456.78, 1.0, 765432.1, 858856.99,
                              static_cast<double>(std::numeric_limits<float>::min())}) {
        auto exact = startSettled(rate);
        auto rounded = startSettled(static_cast<double>(static_cast<float>(rate)));
        EXPECT_TRUE(bitsEqual(glide(*rounded), glide(*exact))) << "rate " << rate;
        // Comparing the two processors only shows that they agree with each other; the engine
        // reference also ties them to the right sound. A new processor is needed, because the
        // earlier ones have already glided.
        EXPECT_TRUE(bitsEqual(engineReference(rate, 1.0 / 11.0, 0.5, signal, {{0, gainId, 1.0}, {0, biasId, 0.8}}),
                              glide(*startSettled(rate))))
            << "rate " << rate;
    }
}

TEST(Setup, UnusableRatesAreRefusedAndTheLastGoodOneStays) {
    // Testing the double for sign and finiteness is not enough: 1e300 is finite but beyond the
    // float range, 1e-300 becomes 0 as a float, and 1e-40 becomes a subnormal. The last three rows
    // are ordinary floats for which the engine's pole reaches or passes 1.
    const double rows[] = {0.0,
                           -48000.0,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           1e300,
                           static_cast<double>(std::numeric_limits<float>::max()),
                           1e-300,
                           1e-40,
                           static_cast<double>(std::numeric_limits<float>::denorm_min()),
                           1.40209357e9,
                           1.91911078e9,
                           2e9};
    auto reference = startSettled(96000);
    const std::vector<float> expected = glide(*reference);
    for (const double rate : rows) {
        auto p = startSettled(96000);
        host::ProcessorSetup setup;
        setup.sampleRate = rate;
        EXPECT_EQ(p->setupProcessing(setup), kInvalidArgument) << "rate " << rate;
        // Activating again is what would bring a wrongly stored rate into use; without it the
        // glide would run at 96000 in any case.
        ASSERT_EQ(p->setActive(true), kResultOk);
        EXPECT_TRUE(bitsEqual(expected, glide(*p))) << "rate " << rate;
    }
    auto p = createProcessor();
    EXPECT_EQ(p->audioProcessor().setupProcessing(nullptr), kInvalidArgument);
}

// The pole the engine derives from a host rate when it is activated.
float poleAt(float rate) {
    Engine engine;
    // The engine must be initialized before it is given a rate. Its own code computes the pole, so
    // the edges checked below include its float rounding.
    engineInitialize(&engine);
    engineSetSampleRate(&engine, rate);
    return engine.smoothingPole;
}

// The accepted rates start where the stored float becomes normal; on each
// side the neighbouring floats. Where the pole reaches or passes 1, rates
// are refused, and so are all rates well below that, where glides already
// stop short (rate_edge_test.cpp has that edge).
TEST(Setup, AcceptedRatesStartAtTheSmallestNormalFloatAndStopBeforeThePoleReaches1) {
    // For a float, min() is the smallest positive normal value, not the most negative one. The
    // step towards 0 from there gives the largest subnormal.
    const float smallestNormal = std::numeric_limits<float>::min();
    const float largestSubnormal = std::nextafter(smallestNormal, 0.0f);
    // Floats of this size lie 128 apart: this one is 1402093440 and the next is 1402093568, which
    // the literal 1.40209357e9f rounds to.
    const float lastBelow1 = 1.40209344e9f;
    const float first1 = std::nextafter(lastBelow1, std::numeric_limits<float>::infinity());
    ASSERT_EQ(first1, 1.40209357e9f);
    EXPECT_GT(poleAt(smallestNormal), 0.0f);
    EXPECT_LT(poleAt(lastBelow1), 1.0f);
    EXPECT_EQ(poleAt(first1), 1.0f);
    EXPECT_EQ(poleAt(2e9f), 1.0f);
    // The rounded pole does not simply rise with the rate: it is 1 at 1402093568, above 1 here,
    // and exactly 1 again at 2e9.
    EXPECT_GT(poleAt(1.91911078e9f), 1.0f);

    const struct {
        // A double, so that a row can lie between two floats. The smallest normal float is 2^-126
        // and its lower neighbour is 2^-149 away; the row with the factor 1 - 2^-30 lies only
        // 2^-156 below it and so rounds up to it.
        double rate;
        tresult expected;
    } rows[] = {
        {largestSubnormal, kInvalidArgument},
        {smallestNormal, kResultOk},
        // Just below the smallest normal float, but stored as it.
        {static_cast<double>(smallestNormal) * (1.0 - 0x1p-30), kResultOk},
        {1.0, kResultOk},
        {768000.0, kResultOk},
        {1234567.8, kInvalidArgument},
        {lastBelow1, kInvalidArgument},
        {first1, kInvalidArgument},
        {1.91911078e9, kInvalidArgument},
        {2e9, kInvalidArgument},
    };
    for (const auto& row : rows) {
        auto p = createProcessor();
        host::ProcessorSetup setup;
        setup.sampleRate = row.rate;
        // The processor has not been initialized, so the answer depends on the rate alone.
        EXPECT_EQ(p->setupProcessing(setup), row.expected) << "rate " << row.rate;
    }
}

TEST(Setup, SixtyFourBitSetupsAreRefusedAndTheOldSetupStays) {
    auto reference = startSettled(96000);
    const std::vector<float> expected = glide(*reference);
    for (const int32_t size : {kSample64, 2, -1}) {
        auto p = startSettled(96000);
        host::ProcessorSetup setup;
        // The rate is valid but differs from the old one. The size alone causes the refusal, and a
        // rate stored in spite of it would be heard after the next activation.
        setup.sampleRate = 48000;
        setup.sampleSize = size;
        EXPECT_EQ(p->setupProcessing(setup), kResultFalse) << "size " << size;
        ASSERT_EQ(p->setActive(true), kResultOk);
        EXPECT_TRUE(bitsEqual(expected, glide(*p))) << "size " << size;
    }
}

// A host that sends a 64-bit block anyway gets silence in its own sample
// format: 0.0 in every double of every output channel, nothing beyond the
// buffers, the input untouched.
TEST(SampleSize, ASixtyFourBitBlockIsAnsweredWithSilenceInDoubles) {
    constexpr int32_t samples = 37;
    constexpr size_t guard = 8;
    constexpr double canary = 1234.5;
    auto p = startSettled(48000, gainNormalized(4.0), biasNormalized(0.5));
    // Eight canaries stand on each side of the 37 samples, which makes 53 entries: the block
    // occupies indices 8 to 44, and any write before or after it changes a canary.
    std::vector<double> input(samples + 2 * guard, canary), output(samples + 2 * guard, canary);
    for (int32_t i = 0; i < samples; ++i) input[guard + i] = 0.25 * std::sin(0.1 * i);
    const std::vector<double> inputBefore = input;
    // A bus takes an array of channel pointers. With one channel, the address of this variable
    // serves as that array, so it must live until process returns.
    double* inputChannel = input.data() + guard;
    double* outputChannel = output.data() + guard;
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 1;
    inBus.channelBuffers64 = &inputChannel;
    outBus.channelBuffers64 = &outputChannel;
    // The braces clear every field, so whatever is not set below, such as parameter changes,
    // reaches the processor as null.
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.numSamples = samples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    ASSERT_EQ(p->process(data), kResultOk);
    for (size_t i = 0; i < output.size(); ++i) {
        const bool inside = i >= guard && i < guard + samples;
        // Since -0.0 == 0.0 is true, the sign bit is checked separately; only positive zero
        // passes.
        if (inside)
            EXPECT_TRUE(output[i] == 0.0 && !std::signbit(output[i])) << "sample " << i - guard << ": " << output[i];
        else
            EXPECT_EQ(output[i], canary) << "written outside the buffer at " << i;
    }
    EXPECT_EQ(input, inputBefore);
    // The engine was left alone: the next 32-bit block is the ordinary one.
    auto fresh = startSettled(48000, gainNormalized(4.0), biasNormalized(0.5));
    // The fresh processor never saw the 64-bit block. Equal bits show that the block left no trace
    // in the engine's state.
    EXPECT_TRUE(bitsEqual(render(*fresh, signal, 256), render(*p, signal, 256)));
}

TEST(Setup, ActivationWithoutSetupRunsAt44100) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    // Set-up is left out on purpose between initialize and activation, so the rate heard below is
    // the processor's own default.
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    ASSERT_EQ(p->setActive(true), kResultOk);
    const std::vector<Automation> automation = {{0, gainId, 1.0}, {0, biasId, 0.8}};
    EXPECT_TRUE(bitsEqual(engineReference(44100, 1.0 / 11.0, 0.5, signal, automation), render(*p, signal, 256, automation)));
}

// --- Calls out of order ---------------------------------------------------------

TEST(OutOfOrder, ProcessingBeforeInitializeIsSilent) {
    auto p = createProcessor();
    EXPECT_TRUE(allZero(render(*p, signal, 512)));
}

TEST(OutOfOrder, ProcessingBeforeActivationIsSilent) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    // The buses are on and the values are initialized; only the activation is lacking, and that
    // alone must keep the output silent.
    EXPECT_TRUE(allZero(render(*p, signal, 512)));
}

TEST(OutOfOrder, StateBeforeInitializeHoldsTheDefaults) {
    auto p = createProcessor();
    EXPECT_EQ(savedState(*p), (StateValues{1.0f, 0.0f})) << describe(savedState(*p));
    // A state can be loaded before initialize, and its values are limited to the parameter ranges:
    // 20 becomes 10 and -3 becomes -2.5.
    ASSERT_EQ(loadState(*p, 20.0f, -3.0f), kResultOk);
    EXPECT_EQ(savedState(*p), (StateValues{10.0f, -2.5f})) << describe(savedState(*p));
}

TEST(OutOfOrder, ActivationBeforeInitializeIsSilent) {
    auto p = createProcessor();
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    // The activation is answered with kResultOk although nothing has been initialized; only the
    // silent output shows that it had no effect on the sound.
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(allZero(render(*p, signal, 512)));
    // Initializing afterwards gives the ordinary processor.
    ASSERT_EQ(p->initialize(), kResultOk);
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    // Activation comes last, after initialize and the bus flags, because it reads both. With no
    // set-up in this test, the reference runs at 44100.
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(bitsEqual(engineReference(44100, 1.0 / 11.0, 0.5, signal), render(*p, signal, 512)));
}

}  // namespace
}  // namespace processor
