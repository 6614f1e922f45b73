#pragma once
// The one place a run of samples is cut into the engine's chunks: at most
// kEngineMaxChunk samples each, from the start of the run, with the
// non-finite guard after every chunk. The fused engine and the stage-by-stage
// reference both go through it, so they share the guard's chunk grid.

#include <stdint.h>

#include "dsp/engine.h"
#include "dsp/engine_guard.h"

// `processChunk(engine, input, output, count)` handles 1 to kEngineMaxChunk
// samples.
template <class ProcessChunk>
inline void engineForEachChunk(Engine* engine, const float* input, float* output, uint32_t count,
                               ProcessChunk processChunk) {
    for (uint32_t offset = 0; offset < count;) {
        const uint32_t left = count - offset;
        const uint32_t chunk = left < kEngineMaxChunk ? left : kEngineMaxChunk;
        processChunk(engine, input + offset, output + offset, chunk);
        if (!engineMemoryIsFinite(engine)) engineRecover(engine, output + offset, chunk);
        offset += chunk;
    }
}
