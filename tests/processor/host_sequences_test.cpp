// Call sequences that the VST3 validator and common hosts use, replayed
// through the host library, and the sample rates and block lengths they
// bring.

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/parameter_changes.h"
#include "host/process_data.h"
#include "host/processor.h"
#include "processor_support.h"

namespace processor {
namespace {

// The seed is fixed, so the tests that share this signal hear the same input on each run. 6000 is
// no multiple of 512, 480, 333 or 256, so a render at one of these sizes also has to handle a
// shorter block.
const std::vector<float> signal = noise(6000, 23, 0.9f);
// Samples 2048 and 4096 are edges of 512-sample blocks (4 x 512 and 8 x 512) but lie inside blocks
// of 480 or 333, so the renders below meet changes in both positions.
const std::vector<Automation> automation = {{0, gainId, 0.7}, {0, biasId, 0.9}, {2048, gainId, 0.2},
                                            {4096, biasId, 0.3}};

// The reference starts at the defaults 1/11 and 0.5 in each round, although the round before left
// gain at 0.2 and bias at 0.3. The outputs match only if terminate followed by initialize drops
// the old values.
TEST(ValidatorSequence, FourRoundsOfSetupActivationAndTerminate) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        host::ProcessorSetup setup;
        // The rounds run at 44100, 48100, 52100 and 56100 Hz, so a rate kept from the previous
        // round would miss the reference.
        setup.sampleRate = 44100 + 4000 * round;
        ASSERT_EQ(p->activateBuses(true, true), kResultOk);
        ASSERT_EQ(p->setupProcessing(setup), kResultOk);
        ASSERT_EQ(p->setActive(true), kResultOk);
        EXPECT_TRUE(bitsEqual(engineReference(setup.sampleRate, 1.0 / 11.0, 0.5, signal, automation),
                              render(*p, signal, 512, automation)));
        ASSERT_EQ(p->setActive(false), kResultOk);
        ASSERT_EQ(p->activateBuses(false, false), kResultOk);
        ASSERT_EQ(p->terminate(), kResultOk);
        // The loop does not initialize at its top, so this call also prepares the next round.
        ASSERT_EQ(p->initialize(), kResultOk);
        // The automation ended at 0.2 and 0.3, in plain values 2.08 and -1.0; the defaults must
        // have replaced them.
        EXPECT_EQ(savedState(*p), (StateValues{1.0f, 0.0f}));
    }
}

// The processor is initialized once, so values carry over between rounds. Without the flush, round
// 1 would start from the 0.2 and 0.3 where round 0 ended.
TEST(ValidatorSequence, ThreeRoundsOfSetupAndActivationStartAfresh) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    std::vector<float> first;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(p->setupProcessing({}), kResultOk);
        ASSERT_EQ(p->setActive(true), kResultOk);
        // Each activation resets the engine; the settled values are the
        // last ones automated, which are the same every round.
        ASSERT_EQ(flush(*p, {{gainId, 0, 0.7}, {biasId, 0, 0.9}}), kResultOk);
        // A flush sets targets; activating again settles the engine on them. The changes to 0.7
        // and 0.9 at sample 0 then start no glide, and the first one comes at sample 2048.
        ASSERT_EQ(p->setActive(false), kResultOk);
        ASSERT_EQ(p->setActive(true), kResultOk);
        const std::vector<float> out = render(*p, signal, 256, automation);
        if (round == 0) first = out;
        EXPECT_TRUE(bitsEqual(first, out));
        ASSERT_EQ(p->setActive(false), kResultOk);
    }
    // Round 0 was compared only with itself, so this check ties the repeated output to the engine.
    EXPECT_TRUE(bitsEqual(engineReference(48000, 0.7, 0.9, signal, automation), first));
}

class Rate : public testing::TestWithParam<double> {};

TEST_P(Rate, ProcessesAsTheEngineDoes) {
    const double rate = GetParam();
    auto p = startSettled(rate, 0.25, 0.6);
    EXPECT_TRUE(bitsEqual(engineReference(rate, 0.25, 0.6, signal, automation), render(*p, signal, 480, automation)));
}

INSTANTIATE_TEST_SUITE_P(Hz, Rate, testing::ValuesIn(hostRates), rateName);

// All three plans cut the same signal and share one reference. The noise uses the base seed, while
// the failure message prints seed + run, so subtract the run number to reproduce the input.
TEST(RandomBlocks, UpTo8192SamplesGiveTheSameOutput) {
    const uint32_t seed = testSeed();
    const std::vector<float> longSignal = noise(60000, seed, 1.0f);
    const std::vector<Automation> changes = {{0, gainId, 0.9}, {10000, biasId, 0.1}, {30000, gainId, 0.05}};
    const std::vector<float> expected = engineReference(48000, 0.4, 0.5, longSignal, changes);
    for (uint32_t run = 0; run < 3; ++run) {
        auto p = startSettled(48000, 0.4, 0.5);
        EXPECT_TRUE(bitsEqual(expected, render(*p, longSignal, randomBlockPlan(longSignal.size(), 8192, seed + run, changes),
                                               changes)))
            << "plan seed " << seed + run;
    }
}

struct FlushCase {
    const char* name;
    void (*buses)(host::ProcessDataBuilder& block, float* buffer);
};

class Flush : public testing::TestWithParam<FlushCase> {};

// A block of zero samples must still deliver its changes, even the bias change at offset 3, which
// lies past the end of the block.
TEST_P(Flush, AppliesTheQueuedChanges) {
    auto flushed = startSettled(48000);
    float buffer[4] = {7, 7, 7, 7};
    host::ParameterChanges changes({{gainId, 0, 0.6}, {biasId, 3, 0.2}});
    host::ProcessDataBuilder block;
    block.samples(0).inputChanges(changes.changes());
    GetParam().buses(block, buffer);
    ASSERT_EQ(flushed->process(block.build()), kResultOk);
    // Gain 0.6 is 0.1 + 9.9 x 0.6 = 6.04 and bias 0.2 is -2.5 + 5 x 0.2 = -1.5.
    EXPECT_EQ(savedState(*flushed), (StateValues{6.04f, -1.5f})) << describe(savedState(*flushed));
    EXPECT_EQ(buffer[0], 7.0f);

    // A flush must act like the same changes at sample 0 of the next block: the glide starts there
    // and has not been skipped or partly run.
    auto automated = startSettled(48000);
    const std::vector<Automation> sameChanges = {{0, gainId, 0.6}, {0, biasId, 0.2}};
    EXPECT_TRUE(bitsEqual(render(*automated, signal, 512, sameChanges), render(*flushed, signal, 512)));
}

INSTANTIATE_TEST_SUITE_P(
    Buses, Flush,
    testing::Values(FlushCase{"noBuses", [](host::ProcessDataBuilder&, float*) {}},
                    FlushCase{"busesWithoutChannels",
                              [](host::ProcessDataBuilder& b, float*) { b.inputBus({}).outputBus({}); }},
                    FlushCase{"monoBuses",
                              [](host::ProcessDataBuilder& b, float* buffer) {
                                  // Input and output share one buffer, whose first sample must
                                  // still be 7 afterwards.
                                  b.inputBus({buffer}).outputBus({buffer});
                              }},
                    FlushCase{"nullChannels",
                              [](host::ProcessDataBuilder& b, float*) { b.inputBus({nullptr}).outputBus({nullptr}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Threads, ProcessingOnAnotherThreadThanTheSetup) {
    auto here = startSettled(96000, 0.8, 0.4);
    auto there = startSettled(96000, 0.8, 0.4);
    const std::vector<float> expected = render(*here, signal, 333, automation);
    std::vector<float> out;
    std::thread audio([&] { out = render(*there, signal, 333, automation); });
    // The join has to come before the comparison, because the thread writes out through a
    // reference.
    audio.join();
    EXPECT_TRUE(bitsEqual(expected, out));
}

TEST(Threads, EachBlockOnAFreshThread) {
    auto p = startSettled(48000, 0.8, 0.4);
    std::vector<float> out(signal.size());
    for (size_t offset = 0; offset < signal.size(); offset += 1000) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(1000, signal.size() - offset));
        // Joining at once keeps the captured locals alive and lets only one thread use the
        // processor at a time.
        std::thread([&] { p->process(signal.data() + offset, out.data() + offset, n); }).join();
    }
    EXPECT_TRUE(bitsEqual(engineReference(48000, 0.8, 0.4, signal), out));
}

TEST(ActivationWithoutSetup, IsTheProcessorAt44100) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(bitsEqual(engineReference(44100, 1.0 / 11.0, 0.5, signal, automation), render(*p, signal, 512, automation)));
}

}  // namespace
}  // namespace processor
