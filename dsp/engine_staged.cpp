#include "dsp/engine_staged.h"

#include "dsp/engine_guard.h"
#include "dsp/resampler.h"
#include "dsp/saturator.h"

// The whole chunk is up-sampled into the scratch array before anything is
// written to `output`, so input and output may share memory.
static void processChunk(Engine* engine, const float* input, float* output, uint32_t count) {
    const uint32_t oversampledCount = kEngineOversampling * count;
    vx_src_int_process(&engine->upsampler, &engine->upsamplerState, input, engine->oversampled, count);
    for (uint32_t i = 0; i < oversampledCount; ++i)
        engine->oversampled[i] = saturatorStep(engine, engine->oversampled[i]);
    vx_src_int_process(&engine->downsampler, &engine->downsamplerState, engine->oversampled, output,
                       oversampledCount);
}

// Chunks of at most kEngineMaxChunk samples from the start of the call, with
// the guard after each: the grid the fused engine's guard follows too.
void engineProcessStaged(Engine* engine, const float* input, float* output, uint32_t count) {
    for (uint32_t offset = 0; offset < count;) {
        const uint32_t left = count - offset;
        const uint32_t chunk = left < kEngineMaxChunk ? left : kEngineMaxChunk;
        processChunk(engine, input + offset, output + offset, chunk);
        if (!engineMemoryIsFinite(engine)) engineRecover(engine, output + offset, chunk);
        offset += chunk;
    }
}
