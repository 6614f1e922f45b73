/*
 * Repeats each control call over the channel records in use; linkedEngineInitialize must run
 * first, since it stores the count that bounds the other loops.
 */
#include "dsp/linked_engine.h"

void linkedEngineInitialize(LinkedEngine* engine, uint32_t channels) {
    // Clamping keeps the loops inside channel[]: a request for 6 becomes 1, and channel[1] is then
    // left uninitialized.
    engine->channels = channels == 2 ? 2 : 1;
    for (uint32_t c = 0; c < engine->channels; ++c) engineInitialize(&engine->channel[c]);
}

void linkedEngineSetParameter(LinkedEngine* engine, uint64_t index, float value) {
    for (uint32_t c = 0; c < engine->channels; ++c) engineSetParameter(&engine->channel[c], index, value);
}

void linkedEngineSetSampleRate(LinkedEngine* engine, float sampleRate) {
    for (uint32_t c = 0; c < engine->channels; ++c) engineSetSampleRate(&engine->channel[c], sampleRate);
}

void linkedEngineReset(LinkedEngine* engine) {
    for (uint32_t c = 0; c < engine->channels; ++c) engineReset(&engine->channel[c]);
}
