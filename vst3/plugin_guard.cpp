// The engine's recursive filters and the saturator's memory carry every value
// forward, so a single NaN or infinity in the input (or a sample so large the
// arithmetic overflows) would otherwise make every later output NaN. Only the
// few memory values are looked at, once per chunk: audio that keeps them
// finite is processed bit for bit as without the guard.

#include "vst3/plugin_guard.h"

#include "dsp/fastmath.h"
#include "dsp/resampler.h"

// 0 for a finite value and NaN for an infinity or a NaN, so that a sum of
// these is 0 exactly when every term is finite.
static float nonFinite(float x) { return x - x; }

static bool isFinite(float x) { return nonFinite(x) == 0.0f; }

static float stateNonFinite(const ResamplerState* s) {
    return ((nonFinite(s->z1) + nonFinite(s->z2)) + nonFinite(s->z3)) + nonFinite(s->z4);
}

static bool engineMemoryIsFinite(const Engine* e) {
    const float sum = nonFinite(e->previousInput) + nonFinite(e->previousIntegral) + nonFinite(e->biasValue) +
                      nonFinite(e->biasOffset) + nonFinite(e->gainValue) + nonFinite(e->gainReciprocal) +
                      stateNonFinite(&e->upsamplerState) + stateNonFinite(&e->downsamplerState);
    return sum == 0.0f;
}

// A bad sample has passed through the whole signal path by the end of its
// chunk, and what it left behind in the up-sampler may still be huge though
// finite, so the path is reset as a whole, as engineReset does it. A glide
// keeps going unless its own values went bad; then it snaps to its target.
static void resetSignalPath(Engine* e) {
    if (!isFinite(e->biasValue) || !isFinite(e->biasOffset)) {
        e->biasValue = e->biasTarget;
        e->biasOffset = saturationCurve(e->biasValue);
    }
    if (!isFinite(e->gainValue) || !isFinite(e->gainReciprocal)) {
        e->gainValue = e->gainTarget;
        e->gainReciprocal = fastReciprocal(e->gainValue);
    }
    e->previousInput = (e->gainValue * 0.0f) + e->biasValue;
    e->previousIntegral = saturationIntegral(e->previousInput);
    resamplerReset(&e->upsampler, &e->upsamplerState, 0.0f);
    resamplerReset(&e->downsampler, &e->downsamplerState, 0.0f);
}

void guardChunk(Engine* engine, float* output, uint32_t count) {
    if (engineMemoryIsFinite(engine)) return;
    resetSignalPath(engine);
    for (uint32_t i = 0; i < count; ++i)
        if (!isFinite(output[i])) output[i] = 0.0f;
}
