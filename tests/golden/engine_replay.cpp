/*
 * Replays a case's input through one engine or a pair and returns the output samples. Both entry
 * points give the shared loop their engines and a callback that processes one chunk. The loop sets
 * up the engines, then alternates between applying the changes that are due and processing up to
 * the next one. The callbacks only turn a position into buffer pointers, so chunking and change
 * timing cannot differ between one channel and two.
 */
#include "engine_replay.h"

#include <algorithm>

#include "dsp/engine.h"
#include "tests/support/float_register.h"

namespace golden {

FlushToZeroScope::FlushToZeroScope() : saved(test_support::floatControl()) {
    test_support::setFloatMode(saved | test_support::flushBits, test_support::floatFlags());
}

// The flags are read now rather than restored from the constructor, so only the control bits go
// back.
FlushToZeroScope::~FlushToZeroScope() { test_support::setFloatMode(saved, test_support::floatFlags()); }

const ResamplerCoefficientSet& engineCoefficients(CoefficientSet set) {
    return set == CoefficientSet::macos ? resamplerCoefficientsMacos : resamplerCoefficientsCommon;
}

namespace {

// The case through `channels` engine records driven alike, each chunk
// through process(records, position, count).
template <class Process>
void replay(const Case& c, CoefficientSet set, const ChunkPlanner& planner, Engine* engines, int channels,
            Process process) {
    for (int channel = 0; channel < channels; ++channel) {
        Engine* engine = &engines[channel];
        engineInitializeWithCoefficients(engine, &engineCoefficients(set));
        engineSetParameter(engine, 0, plainFromNormalized(0, c.gainNormalized));
        engineSetParameter(engine, 1, plainFromNormalized(1, c.biasNormalized));
        engineSetSampleRate(engine, static_cast<float>(c.sampleRate));
        engineReset(engine);
    }

    // Starts after the set-up calls, which therefore run in the caller's mode, and ends when this
    // function returns.
    const FlushToZeroScope floatingPointMode;
    const uint32_t total = static_cast<uint32_t>(c.input.size());
    size_t nextChange = 0;
    uint32_t position = 0;
    while (position < total) {
        // Takes every change already due, several at one sample in list order, so the next one
        // lies strictly ahead and the chunk length below is at least 1.
        while (nextChange < c.changes.size() && c.changes[nextChange].sample <= position) {
            const Change& change = c.changes[nextChange++];
            for (int channel = 0; channel < channels; ++channel)
                engineSetParameter(&engines[channel], change.dataIndex,
                                   plainFromNormalized(change.dataIndex, change.normalized));
        }
        const uint32_t edge =
            nextChange < c.changes.size() ? c.changes[nextChange].sample : total;
        const uint32_t limit = std::min<uint32_t>(kEngineMaxChunk, edge - position);
        // From position 48 with a change at 64, the limit is 16; a planner answering 5 moves to
        // 53, where the limit is 11. The lower bound of 1 keeps an answer of 0 from looping
        // forever.
        const uint32_t count = planner ? std::clamp<uint32_t>(planner(limit), 1, limit) : limit;
        process(position, count);
        position += count;
    }
}

}  // namespace

std::vector<float> runEngine(const Case& c, CoefficientSet set, const ChunkPlanner& planner) {
    Engine engine;
    std::vector<float> output(c.input.size());
    replay(c, set, planner, &engine, 1, [&](uint32_t position, uint32_t count) {
        engineProcess(&engine, c.input.data() + position, output.data() + position, count);
    });
    return output;
}

std::array<std::vector<float>, 2> runEnginePair(const Case& c, CoefficientSet set, const ChunkPlanner& planner) {
    Engine engines[2];
    std::array<std::vector<float>, 2> outputs{std::vector<float>(c.input.size()), std::vector<float>(c.input.size())};
    replay(c, set, planner, engines, 2, [&](uint32_t position, uint32_t count) {
        // Both channels read the same samples but write to separate buffers.
        const float* inputs[2] = {c.input.data() + position, c.input.data() + position};
        float* out[2] = {outputs[0].data() + position, outputs[1].data() + position};
        engineProcessPair(engines, inputs, out, count);
    });
    return outputs;
}

}  // namespace golden
