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

// The glides' values for each oversampled sample of a step, lane by lane. A
// settled chunk repeats the record's values and never advances the glides,
// which is exact because a settled glide's step changes nothing.
struct GlideLanes {
    Lanes gain, bias, biasOffset, gainReciprocal;
};

inline GlideLanes settledLanes(const Registers& r) {
    return {lanesOf(r.gainValue), lanesOf(r.biasValue), lanesOf(r.biasOffset), lanesOf(r.gainReciprocal)};
}

// Each glide advances once per oversampled sample, before that sample is
// saturated; the saturator does not feed back into the glides, so all the
// steps can run before the samples are saturated. Unused lanes repeat the
// last value.
template <int Used>
inline GlideLanes glideLanes(Registers& r) {
    GlideLanes g;
    for (int lane = 0; lane < 4; ++lane) {
        if (lane < Used) saturatorGlide(r);
        g.gain[lane] = r.gainValue;
        g.bias[lane] = r.biasValue;
        g.biasOffset[lane] = r.biasOffset;
        g.gainReciprocal[lane] = r.gainReciprocal;
    }
    return g;
}

// One host sample up to the oversampled rate: lanes `lane` and `lane + 1`.
inline void oversample(Registers& r, float x, Lanes& samples, int lane) {
    const float u = (x * static_cast<float>(kEngineOversampling)) * r.upsampler.b0;
    samples[lane] = upsampleInput(r.upsampler, r.upsamplerState, u);
    samples[lane + 1] = upsampleZero(r.upsampler, r.upsamplerState);
}

// One or two host samples up to the oversampled rate and through the
// saturator, their two or four oversampled samples side by side in one
// register.
template <bool Gliding, int Hosts>
inline Lanes oversampleAndSaturate(Registers& r, const GlideLanes& settled, const float* input) {
    constexpr int used = kEngineOversampling * Hosts;
    Lanes samples{};
    oversample(r, input[0], samples, 0);
    if constexpr (Hosts == 2) oversample(r, input[1], samples, 2);
    if constexpr (Gliding) {
        const GlideLanes g = glideLanes<used>(r);
        return saturatorApplyLanes<used>(r, samples, g.gain, g.bias, g.biasOffset, g.gainReciprocal);
    } else {
        return saturatorApplyLanes<used>(r, samples, settled.gain, settled.bias, settled.biasOffset,
                                         settled.gainReciprocal);
    }
}

// Two oversampled samples back down to one host sample. The down-sampler's
// phase is 0 at every host sample (chunks hand it pairs), so the first of the
// pair is the one that is kept.
inline float decimate(Registers& r, float first, float second) {
    const float w1 = downsampleFeedback(r.downsampler, r.downsamplerState, first);
    const float y = downsampleNumerator(r.downsampler, r.downsamplerState, w1);
    downsampleShift(r.downsamplerState, w1);
    const float w2 = downsampleFeedback(r.downsampler, r.downsamplerState, second);
    downsampleShift(r.downsamplerState, w2);
    return y;
}

inline void decimate(Registers& r, Lanes y, uint32_t hosts, float* output) {
    output[0] = decimate(r, y[0], y[1]);
    if (hosts == 2) output[1] = decimate(r, y[2], y[3]);
}

template <bool Gliding>
inline Lanes oversampleAndSaturate(Registers& r, const GlideLanes& settled, const float* input,
                                   uint32_t hosts) {
    return hosts == 2 ? oversampleAndSaturate<Gliding, 2>(r, settled, input)
                      : oversampleAndSaturate<Gliding, 1>(r, settled, input);
}

// Two host samples per step; the up-sampling and saturation of the next two
// run before the down-sampling of the last two. Inputs are always read
// before the outputs at the same places are written, so the two buffers may
// be the same memory.
template <bool Gliding>
void processChunk(Engine* engine, const float* input, float* output, uint32_t count) {
    Registers r = load(engine);
    const GlideLanes settled = settledLanes(r);
    uint32_t hosts = count < 2 ? count : 2;
    Lanes pending = oversampleAndSaturate<Gliding>(r, settled, input, hosts);
    uint32_t done = 0;
    for (uint32_t at = hosts; at < count;) {
        const uint32_t next = count - at < 2 ? count - at : 2;
        const Lanes saturated = oversampleAndSaturate<Gliding>(r, settled, input + at, next);
        decimate(r, pending, hosts, output + done);
        done = at;
        at += next;
        pending = saturated;
        hosts = next;
    }
    decimate(r, pending, hosts, output + done);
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
