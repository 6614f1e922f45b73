#include "dsp/engine_staged.h"

#include "dsp/engine_chunks.h"
#include "dsp/resampler.h"
#include "dsp/saturator.h"

// The whole chunk is up-sampled into the scratch array before anything is
// written to `output`, so input and output may share memory.
static void processChunkStaged(Engine* engine, const float* input, float* output, uint32_t count) {
    const uint32_t oversampledCount = kEngineOversampling * count;
    vx_src_int_process(&engine->upsampler, &engine->upsamplerState, input, engine->oversampled, count);
    for (uint32_t i = 0; i < oversampledCount; ++i)
        engine->oversampled[i] = saturatorStep(engine, engine->oversampled[i]);
    vx_src_int_process(&engine->downsampler, &engine->downsamplerState, engine->oversampled,
                       output, oversampledCount);
}

void engineProcessStaged(Engine* engine, const float* input, float* output, uint32_t count) {
    engineForEachChunk(engine, input, output, count, processChunkStaged);
}
