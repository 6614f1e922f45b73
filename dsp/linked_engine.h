#pragma once
// The engine over linked channels: a mono or a stereo processor. Each
// channel is a whole engine record, and every call drives all of them with
// the same targets, the same rate and the same steps, so the records' glides
// always hold the same values and each channel's output is, bit for bit,
// what the mono engine gives for that channel's input alone. A bad sample in
// one channel resets that channel's signal path only.

#include <stdint.h>

#include "dsp/engine.h"

inline constexpr uint32_t kEngineMaxChannels = 2;

struct LinkedEngine {
    Engine channel[kEngineMaxChannels];
    uint32_t channels;  // 1 or 2
};

// engineInitialize for each of `channels` records (1 for any count but 2).
void linkedEngineInitialize(LinkedEngine* engine, uint32_t channels);
// engineSetParameter, engineSetSampleRate and engineReset for every channel.
void linkedEngineSetParameter(LinkedEngine* engine, uint64_t index, float value);
void linkedEngineSetSampleRate(LinkedEngine* engine, float sampleRate);
void linkedEngineReset(LinkedEngine* engine);
// engineProcess for every channel: inputs[c] into outputs[c], each pair the
// same buffer or not overlapping; two channels in one pass. Inline, so that a
// mono block costs what engineProcess costs. [audio thread]
inline void linkedEngineProcess(LinkedEngine* engine, const float* const* inputs, float* const* outputs,
                                uint32_t count) {
    if (engine->channels == 2)
        engineProcessPair(engine->channel, inputs, outputs, count);
    else
        engineProcess(&engine->channel[0], inputs[0], outputs[0], count);
}
