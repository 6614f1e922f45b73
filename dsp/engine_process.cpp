// The engine's audio path as one fused loop per chunk: up-sample, saturate
// both oversampled samples, down-sample, with every value that runs from one
// sample to the next held in locals.
//
// The one serial chain that cannot be shortened without changing the bits is
// the down-sampler's recursion: five dependent operations per oversampled
// sample. Everything else (the up-sampler, whose own recursion is shorter,
// the curve and its integral) depends only on the input, so the loop works
// one host sample ahead on it: while the down-sampler still waits for the
// previous pair, the next pair is already being up-sampled and saturated.
//
// Every expression comes from the inline steps in resampler.h and
// saturator.h, evaluated in the order the stage-by-stage routines evaluate
// them; only independent work is interleaved, and nothing is regrouped.

#include "dsp/engine.h"
#include "dsp/engine_chunks.h"
#include "dsp/resampler.h"
#include "dsp/saturator.h"

namespace {

// The record's running fields, copied into locals for one chunk. The output
// is float memory, and through it the compiler would otherwise have to
// assume that every store may change the record. The field names are the
// record's, so the saturator's inline steps read either.
struct Registers {
    float smoothingPole;
    float stickyThresholdSquared;
    float biasValue;
    float gainValue;
    float biasOffset;
    float gainReciprocal;
    float biasTarget;
    float gainTarget;
    uint8_t gainCompensation;
    float previousInput;
    float previousIntegral;
    ResamplerCoefficients upsampler;
    ResamplerState upsamplerState;
    ResamplerCoefficients downsampler;
    ResamplerState downsamplerState;
};

// Field by field rather than by record copy, so no compiler turns it into a
// call to memcpy.
inline ResamplerCoefficients copyCoefficients(const ResamplerCoefficients& k) {
    return {k.ratio, k.b0, k.c1, k.c2, k.c3, k.c4};
}

inline ResamplerState copyState(const ResamplerState& s) { return {s.phase, s.z1, s.z2, s.z3, s.z4}; }

inline Registers load(const Engine* e) {
    return {e->smoothingPole,  e->stickyThresholdSquared,
            e->biasValue,      e->gainValue,
            e->biasOffset,     e->gainReciprocal,
            e->biasTarget,     e->gainTarget,
            e->gainCompensation,
            e->previousInput,  e->previousIntegral,
            copyCoefficients(e->upsampler),   copyState(e->upsamplerState),
            copyCoefficients(e->downsampler), copyState(e->downsamplerState)};
}

inline void store(Engine* e, const Registers& r) {
    e->biasValue = r.biasValue;
    e->gainValue = r.gainValue;
    e->biasOffset = r.biasOffset;
    e->gainReciprocal = r.gainReciprocal;
    e->previousInput = r.previousInput;
    e->previousIntegral = r.previousIntegral;
    e->upsamplerState = copyState(r.upsamplerState);
    e->downsamplerState = copyState(r.downsamplerState);
}

struct Pair {
    float first, second;
};

// One host sample up to the oversampled rate and through the saturator. The
// glides advance once per oversampled sample, before it is saturated; a
// settled chunk skips them, which is exact because a settled glide's step
// changes nothing.
template <bool Gliding>
inline Pair oversampleAndSaturate(Registers& r, float x) {
    const float u = (x * static_cast<float>(kEngineOversampling)) * r.upsampler.b0;
    const float first = upsampleInput(r.upsampler, r.upsamplerState, u);
    const float second = upsampleZero(r.upsampler, r.upsamplerState);
    if constexpr (Gliding) saturatorGlide(r);
    const float a = saturatorApply(r, first);
    if constexpr (Gliding) saturatorGlide(r);
    const float b = saturatorApply(r, second);
    return {a, b};
}

// Two oversampled samples back down to one host sample. The down-sampler's
// phase is 0 at every host sample (chunks hand it pairs), so the first of the
// pair is the one that is kept.
inline float decimate(Registers& r, Pair p) {
    const float w1 = downsampleFeedback(r.downsampler, r.downsamplerState, p.first);
    const float y = downsampleNumerator(r.downsampler, r.downsamplerState, w1);
    downsampleShift(r.downsamplerState, w1);
    const float w2 = downsampleFeedback(r.downsampler, r.downsamplerState, p.second);
    downsampleShift(r.downsamplerState, w2);
    return y;
}

// Input sample i + 1 is read before output sample i is written, so the two
// buffers may be the same memory.
template <bool Gliding>
void processChunk(Engine* engine, const float* input, float* output, uint32_t count) {
    Registers r = load(engine);
    Pair pending = oversampleAndSaturate<Gliding>(r, input[0]);
    for (uint32_t i = 1; i < count; ++i) {
        const Pair next = oversampleAndSaturate<Gliding>(r, input[i]);
        output[i - 1] = decimate(r, pending);
        pending = next;
    }
    output[count - 1] = decimate(r, pending);
    store(engine, r);
}

// Both parameters at their targets. Targets change only between calls and
// a glide only ever ends, so a chunk that starts settled stays settled.
inline bool settled(const Engine* e) {
    return e->biasValue == e->biasTarget && e->gainValue == e->gainTarget;
}

}  // namespace

void engineProcess(Engine* engine, const float* input, float* output, uint32_t count) {
    engineForEachChunk(engine, input, output, count,
                       [](Engine* e, const float* in, float* out, uint32_t n) {
                           if (settled(e))
                               processChunk<false>(e, in, out, n);
                           else
                               processChunk<true>(e, in, out, n);
                       });
}
