#include "engine_replay.h"

#include <algorithm>

#include "dsp/engine.h"
#include "tests/support/float_register.h"

namespace golden {

FlushToZeroScope::FlushToZeroScope() : saved(test_support::floatControl()) {
    test_support::setFloatMode(saved | test_support::flushBits, test_support::floatFlags());
}

FlushToZeroScope::~FlushToZeroScope() { test_support::setFloatMode(saved, test_support::floatFlags()); }

const ResamplerCoefficientSet& engineCoefficients(CoefficientSet set) {
    return set == CoefficientSet::macos ? resamplerCoefficientsMacos : resamplerCoefficientsCommon;
}

std::vector<float> runEngine(const Case& c, CoefficientSet set, const ChunkPlanner& planner) {
    Engine engine;
    engineInitializeWithCoefficients(&engine, &engineCoefficients(set));
    engineSetParameter(&engine, 0, plainFromNormalized(0, c.gainNormalized));
    engineSetParameter(&engine, 1, plainFromNormalized(1, c.biasNormalized));
    engineSetSampleRate(&engine, static_cast<float>(c.sampleRate));
    engineReset(&engine);

    const FlushToZeroScope floatingPointMode;
    const uint32_t total = static_cast<uint32_t>(c.input.size());
    std::vector<float> output(total);
    size_t nextChange = 0;
    uint32_t position = 0;
    while (position < total) {
        while (nextChange < c.changes.size() && c.changes[nextChange].sample <= position) {
            const Change& change = c.changes[nextChange++];
            engineSetParameter(&engine, change.dataIndex,
                               plainFromNormalized(change.dataIndex, change.normalized));
        }
        const uint32_t edge =
            nextChange < c.changes.size() ? c.changes[nextChange].sample : total;
        const uint32_t limit = std::min<uint32_t>(kEngineMaxChunk, edge - position);
        const uint32_t count = planner ? std::clamp<uint32_t>(planner(limit), 1, limit) : limit;
        engineProcess(&engine, c.input.data() + position, output.data() + position, count);
        position += count;
    }
    return output;
}

}  // namespace golden
