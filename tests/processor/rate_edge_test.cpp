// The highest rates set-up accepts: those at which every glide of Gain and
// Bias within their ranges still reaches its target. Above them some glide
// stops short, its last step rounding to nothing in the value, and stays
// there; set-up refuses those rates and keeps the previous one.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "dsp/engine.h"
#include "dsp/smoother.h"
#include "host/processor.h"
#include "processor_support.h"

namespace processor {
namespace {

// The whole-number rate at the top of the run of rates that are all
// accepted; the float after it is the first refused. Above it, up to
// lastAccepted, rates are accepted or refused by their own poles.
constexpr float topOfEveryRate = 858857.0f;
constexpr float lastAccepted = 859192.875f;

// The shortest distance at which a bias glide between values from 2 to 2.5
// goes on: 4195 units of their last place (2^-22).
const float shortestGoingOn = 4195.0f * 0x1p-22f;

const float biasValues[] = {-2.5f,
                            std::nextafter(-2.5f, 0.0f),
                            -2.5f + shortestGoingOn,
                            -2.0f - shortestGoingOn,
                            -2.0f,
                            -1.0f,
                            0.0f,
                            1.0f,
                            2.0f,
                            2.0f + shortestGoingOn,
                            2.5f - shortestGoingOn,
                            std::nextafter(2.5f, 0.0f),
                            2.5f};
const float gainValues[] = {0.1f, std::nextafter(0.1f, 1.0f), 0.1001f, 1.0f, 7.992f, 8.0f,
                            8.008f, 9.99f, std::nextafter(10.0f, 0.0f), 10.0f};

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float poleAt(float rate) {
    Engine engine;
    engineInitialize(&engine);
    engineSetSampleRate(&engine, rate);
    return engine.smoothingPole;
}

// One parameter (data index 0 gain, 1 bias) settled at `from`, then given
// the target `to`, through the engine's own loop on silence: whether its
// value lands on the target, to the bit, within two seconds of host samples
// (a glide across the whole range takes less than one fifth of that).
bool glideArrives(float rate, uint64_t index, float from, float to) {
    Engine engine;
    engineInitialize(&engine);
    engineSetParameter(&engine, index, from);
    engineSetSampleRate(&engine, rate);
    engineReset(&engine);
    engineSetParameter(&engine, index, to);
    const float& value = index == 0 ? engine.gainValue : engine.biasValue;
    const float silence[16] = {};
    float output[16];
    for (float elapsed = 0.0f; elapsed < 2.0f * rate; elapsed += 16.0f) {
        engineProcess(&engine, silence, output, 16);
        if (bitsOf(value) == bitsOf(to)) return true;
    }
    return false;
}

tresult setUpAt(host::Processor& processor, double rate) {
    host::ProcessorSetup setup;
    setup.sampleRate = rate;
    return processor.setupProcessing(setup);
}

TEST(RateEdge, JustBelowItEveryGlideBetweenValuesOfTheRangesArrives) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    for (const float rate : {topOfEveryRate, lastAccepted}) {
        EXPECT_EQ(setUpAt(*p, rate), kResultOk) << "rate " << rate;
        for (const float from : biasValues)
            for (const float to : biasValues)
                EXPECT_TRUE(glideArrives(rate, 1, from, to)) << "rate " << rate << ": bias " << from << " to " << to;
        for (const float from : gainValues)
            for (const float to : gainValues)
                EXPECT_TRUE(glideArrives(rate, 0, from, to)) << "rate " << rate << ": gain " << from << " to " << to;
    }
}

// Just above, the glide from 2 to its nearest target that goes on never
// moves: its step is exactly half an ulp of 2, which rounds back to 2.
TEST(RateEdge, JustAboveItABiasGlideStopsShortAndTheRateIsRefused) {
    const float firstRefused = std::nextafter(topOfEveryRate, 1e9f);
    ASSERT_EQ(firstRefused, 858857.0625f);
    EXPECT_FALSE(glideArrives(firstRefused, 1, 2.0f, 2.0f + shortestGoingOn));
    EXPECT_EQ(smootherStepAbsolute(2.0f, 2.0f + shortestGoingOn, poleAt(firstRefused), 0.001f * 0.001f), 2.0f);

    auto reference = startSettled(lastAccepted);
    const std::vector<float> expected = render(*reference, noise(4096, 17, 0.8f), 256,
                                               {{0, gainId, 1.0}, {0, biasId, 0.8}});
    for (const double rate : {double(firstRefused), double(std::nextafter(lastAccepted, 1e9f)), 1e6, 1234567.8,
                              3e6, 1e7, 1.40209344e9}) {
        auto p = startSettled(lastAccepted);
        EXPECT_EQ(setUpAt(*p, rate), kInvalidArgument) << "rate " << rate;
        ASSERT_EQ(p->setActive(true), kResultOk);
        EXPECT_TRUE(bitsEqual(expected, render(*p, noise(4096, 17, 0.8f), 256, {{0, gainId, 1.0}, {0, biasId, 0.8}})))
            << "rate " << rate << ": the previous set-up did not stay";
    }
}

// Whether some bias glide stops short at pole k. Only values from 2 to 2.5,
// of either sign, have an ulp as large as 2^-22; everywhere else in the
// ranges a lost step needs a pole closer to 1. Of those, the values within
// 4096 ulps of 2 and of 2.5 are tried, each against the first targets on
// either side at which it is still far enough to go on: the ones in between
// have the same ulp and the same distances to their targets as these.
bool someBiasGlideStopsShort(float k) {
    const float thresholdSquared = 0.001f * 0.001f;
    for (const float sign : {1.0f, -1.0f})
        for (const float end : {2.0f, 2.5f})
            for (int step = -4096; step <= 4096; ++step) {
                const float magnitude = end + static_cast<float>(step) * 0x1p-22f;
                if (magnitude < 2.0f || magnitude > 2.5f) continue;
                const float value = sign * magnitude;
                for (const float direction : {1.0f, -1.0f}) {
                    const float away = direction * 3.0f;
                    float target = value + direction * 0.000999f;
                    while (!glidesOnAbsolute(value - target, thresholdSquared)) target = std::nextafter(target, away);
                    for (int i = 0; i < 8 && std::fabs(target) <= 2.5f; ++i, target = std::nextafter(target, away))
                        if (smootherStepAbsolute(value, target, k, thresholdSquared) == value) return true;
                }
            }
    return false;
}

// Every float rate around the edge: set-up accepts exactly those whose pole
// lets every bias glide move on, found by trying them, not by the rule.
TEST(RateEdge, AroundItSetUpAcceptsExactlyTheRatesWhosePoleLetsEveryGlideMove) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    std::map<float, bool> stopsShortAtPole;
    int accepted = 0, refused = 0;
    for (float rate = 858000.0f; rate <= 860000.0f; rate = std::nextafter(rate, 1e9f)) {
        const float k = poleAt(rate);
        if (!stopsShortAtPole.count(k)) stopsShortAtPole[k] = someBiasGlideStopsShort(k);
        const tresult expected = stopsShortAtPole[k] ? kInvalidArgument : kResultOk;
        const tresult answer = setUpAt(*p, rate);
        ASSERT_EQ(answer, expected) << "rate " << rate << ", pole " << k;
        (answer == kResultOk ? accepted : refused) += 1;
        if (rate <= topOfEveryRate || rate == lastAccepted) EXPECT_EQ(answer, kResultOk) << "rate " << rate;
        if (rate > lastAccepted) EXPECT_EQ(answer, kInvalidArgument) << "rate " << rate;
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

// The rates hosts use are all far below the edge.
TEST(RateEdge, CommonRatesAreAccepted) {
    auto p = createProcessor();
    ASSERT_EQ(p->initialize(), kResultOk);
    for (const double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                              176400.0, 192000.0, 352800.0, 384000.0, 705600.0, 768000.0})
        EXPECT_EQ(setUpAt(*p, rate), kResultOk) << "rate " << rate;
}

}  // namespace
}  // namespace processor
