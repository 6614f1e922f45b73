// The engine's audio path as one fused loop per call: up-sample, saturate,
// down-sample, with every value that runs from one sample to the next held
// in locals.
//
// The one serial chain that cannot be shortened without changing the bits is
// the down-sampler's recursion: five dependent operations per oversampled
// sample. Everything else (the up-sampler, whose own recursion is shorter,
// the curve and its integral) depends only on the input, so the loop works a
// step ahead on it, and saturates the four oversampled samples of two host
// samples side by side in one register (dsp/lanes.h).
//
// Every expression comes from the inline steps in resampler.h, saturator.h
// and fastmath.h, evaluated in the order the stage-by-stage routines
// evaluate them; only independent work is interleaved, and nothing is
// regrouped. tests/dsp/fused_engine_test.cpp holds the two to the same bits.

#include "dsp/engine.h"
#include "dsp/engine_guard.h"
#include "dsp/resampler.h"
#include "dsp/saturator.h"

// Everything below runs inside one loop and must be inlined into it: a call
// would push the locals back into memory.
#define ENGINE_INLINE inline __attribute__((always_inline))

namespace {

// The record's running fields, copied into locals for one call. The output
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

// Field by field into an existing record too, for the same reason.
inline void load(Registers& r, const Engine* e) {
    r.smoothingPole = e->smoothingPole;
    r.stickyThresholdSquared = e->stickyThresholdSquared;
    r.biasValue = e->biasValue;
    r.gainValue = e->gainValue;
    r.biasOffset = e->biasOffset;
    r.gainReciprocal = e->gainReciprocal;
    r.biasTarget = e->biasTarget;
    r.gainTarget = e->gainTarget;
    r.gainCompensation = e->gainCompensation;
    r.previousInput = e->previousInput;
    r.previousIntegral = e->previousIntegral;
    r.upsampler = copyCoefficients(e->upsampler);
    r.upsamplerState = copyState(e->upsamplerState);
    r.downsampler = copyCoefficients(e->downsampler);
    r.downsamplerState = copyState(e->downsamplerState);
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

// The glides' values for each oversampled sample of a step, lane by lane.
struct GlideLanes {
    Lanes gain, bias, biasOffset, gainReciprocal;
};

// Which glides run in a call. A glide settled at the start of a call stays
// settled to its end (targets change only between calls), so its step is
// skipped and its values repeat, which is exact because a settled glide's
// step changes nothing.
struct Gliding {
    bool gain, bias;
};

// Assigned field by field, so no compiler turns it into a call to memcpy.
ENGINE_INLINE void repeatLanes(GlideLanes& g, const Registers& r) {
    g.gain = lanesOf(r.gainValue);
    g.bias = lanesOf(r.biasValue);
    g.biasOffset = lanesOf(r.biasOffset);
    g.gainReciprocal = lanesOf(r.gainReciprocal);
}

// Each glide advances once per oversampled sample, before that sample is
// saturated; the saturator does not feed back into the glides, so all the
// steps of a step can run first. The derived values are then computed for
// all lanes at once: they always equal the curve at the bias and the
// reciprocal of the gain (saturatorGlide keeps them so). Unused lanes repeat
// the last value.
template <Gliding glides, int Used>
ENGINE_INLINE GlideLanes glideLanes(Registers& r, const GlideLanes& settled) {
    GlideLanes g = {settled.gain, settled.bias, settled.biasOffset, settled.gainReciprocal};
    float gain[4], bias[4];
    for (int lane = 0; lane < 4; ++lane) {
        if (lane < Used) {
            if constexpr (glides.bias) glideBias(r);
            if constexpr (glides.gain) glideGainRunning(r);
        }
        gain[lane] = r.gainValue;
        bias[lane] = r.biasValue;
    }
    if constexpr (glides.bias) {
        g.bias = Lanes{bias[0], bias[1], bias[2], bias[3]};
        g.biasOffset = saturationCurve(g.bias);
        r.biasOffset = g.biasOffset[Used - 1];
    }
    if constexpr (glides.gain) {
        g.gain = Lanes{gain[0], gain[1], gain[2], gain[3]};
        g.gainReciprocal = fastReciprocal(g.gain);
        r.gainReciprocal = g.gainReciprocal[Used - 1];
    }
    return g;
}

struct Oversampled {
    float first, second;
};

// One host sample up to the oversampled rate.
ENGINE_INLINE Oversampled oversample(Registers& r, float x) {
    const float u = (x * static_cast<float>(kEngineOversampling)) * r.upsampler.b0;
    const float first = upsampleInput(r.upsampler, r.upsamplerState, u);
    return {first, upsampleZero(r.upsampler, r.upsamplerState)};
}

// The oversampled samples of one or two host samples through the saturator,
// side by side in one register.
template <Gliding glides, int Used>
ENGINE_INLINE Lanes saturate(Registers& r, const GlideLanes& settled, Lanes samples) {
    if constexpr (glides.gain || glides.bias) {
        const GlideLanes g = glideLanes<glides, Used>(r, settled);
        return saturatorApplyLanes<Used>(r, samples, g.gain, g.bias, g.biasOffset, g.gainReciprocal);
    } else {
        return saturatorApplyLanes<Used>(r, samples, settled.gain, settled.bias, settled.biasOffset,
                                         settled.gainReciprocal);
    }
}

// One or two host samples up to the oversampled rate and through the
// saturator.
template <Gliding glides, int Hosts>
ENGINE_INLINE Lanes oversampleAndSaturate(Registers& r, const GlideLanes& settled, const float* input) {
    const Oversampled a = oversample(r, input[0]);
    const Oversampled b = Hosts == 2 ? oversample(r, input[1]) : a;
    return saturate<glides, kEngineOversampling * Hosts>(r, settled, Lanes{a.first, a.second, b.first, b.second});
}

// Two oversampled samples back down to one host sample. The down-sampler's
// phase is 0 at every host sample (it is always handed pairs), so the first
// of the pair is the one that is kept.
ENGINE_INLINE float decimate(Registers& r, float first, float second) {
    const float w1 = downsampleFeedback(r.downsampler, r.downsamplerState, first);
    const float y = downsampleNumerator(r.downsampler, r.downsamplerState, w1);
    downsampleShift(r.downsamplerState, w1);
    const float w2 = downsampleFeedback(r.downsampler, r.downsamplerState, second);
    downsampleShift(r.downsamplerState, w2);
    return y;
}

ENGINE_INLINE void decimate(Registers& r, Lanes y, uint32_t hosts, float* output) {
    output[0] = decimate(r, y[0], y[1]);
    if (hosts == 2) output[1] = decimate(r, y[2], y[3]);
}

// What the up-sampling and saturation stage leaves at the end of a chunk,
// for the guard: by the time the down-sampler has finished that chunk, the
// stage is already one step into the next.
struct ChunkEnd {
    float nonFinite;  // of the glides, the saturator's memory and the up-sampler
    float biasValue, gainValue, biasOffset, gainReciprocal;
};

ENGINE_INLINE ChunkEnd chunkEnd(const Registers& r) {
    return {(glidesNonFinite(r) + saturatorNonFinite(r)) + filterNonFinite(r.upsamplerState), r.biasValue,
            r.gainValue, r.biasOffset, r.gainReciprocal};
}

// The whole run in steps of two host samples. The saturator's work on a step
// takes longer than the down-sampler's recursion spends on one, but depends
// only on the input, so it runs one step ahead, across chunk edges too:
// while the recursion works on one step, the next is already being
// up-sampled and saturated. Inputs are always read before the outputs at the
// same places are written, so the two buffers may be the same memory.
//
// The guard sees what the stage-by-stage engine would show it after each
// chunk: the up-sampling and saturation stage's memory as it stood at the
// chunk's end, and the down-sampler's once it has finished the chunk. After
// a recovery the step already taken into the next chunk is taken again from
// the recovered state.
template <Gliding glides>
void processRun(Engine* engine, const float* input, float* output, uint32_t count) {
    Registers r;
    load(r, engine);
    GlideLanes settled;
    repeatLanes(settled, r);
    uint32_t at = 0, done = 0;
    // Up-samples and saturates the next step of `hosts` samples.
    auto take = [&](uint32_t hosts) __attribute__((always_inline)) {
        const Lanes saturated = hosts == 2 ? oversampleAndSaturate<glides, 2>(r, settled, input + at)
                                           : oversampleAndSaturate<glides, 1>(r, settled, input + at);
        at += hosts;
        return saturated;
    };
    auto give = [&](Lanes saturated, uint32_t hosts) __attribute__((always_inline)) {
        decimate(r, saturated, hosts, output + done);
        done += hosts;
    };

    uint32_t hosts = count < 2 ? count : 2;
    Lanes pending = take(hosts);
    for (;;) {
        // Within a chunk: every step but the chunk's last, each given while
        // the next one is taken.
        const uint32_t chunkStart = done;
        const uint32_t end = count - done < kEngineMaxChunk ? count : done + kEngineMaxChunk;
        // Here the pending step always holds two host samples. The next
        // step's work is placed around the first output of this one, so
        // that the recursion's operations are never queued behind a whole
        // step's worth of other work.
        while (end - at >= 2) {
            const Oversampled a = oversample(r, input[at]);
            const Oversampled b = oversample(r, input[at + 1]);
            output[done] = decimate(r, pending[0], pending[1]);
            const Lanes next = saturate<glides, 4>(r, settled, Lanes{a.first, a.second, b.first, b.second});
            output[done + 1] = decimate(r, pending[2], pending[3]);
            at += 2;
            done += 2;
            pending = next;
            hosts = 2;
        }
        if (at < end) {
            const Lanes next = take(1);
            give(pending, hosts);
            pending = next;
            hosts = 1;
        }
        // The chunk's last step: the up-sampling and saturation stage stands
        // at the chunk's end now, so its memory is noted for the guard
        // before the stage moves into the next chunk.
        const ChunkEnd stage = chunkEnd(r);
        uint32_t nextHosts = count - at < 2 ? count - at : 2;
        Lanes next = nextHosts > 0 ? take(nextHosts) : pending;
        give(pending, hosts);
        if (__builtin_expect(stage.nonFinite + filterNonFinite(r.downsamplerState) != 0.0f, 0)) {
            store(engine, r);
            engine->biasValue = stage.biasValue;
            engine->gainValue = stage.gainValue;
            engine->biasOffset = stage.biasOffset;
            engine->gainReciprocal = stage.gainReciprocal;
            engineRecover(engine, output + chunkStart, done - chunkStart);
            load(r, engine);
            repeatLanes(settled, r);
            at = done;
            if (nextHosts > 0) next = take(nextHosts);
        }
        if (done == count) break;
        pending = next;
        hosts = nextHosts;
    }
    store(engine, r);
}

}  // namespace

// A glide settled at the start of a call stays settled to its end: targets
// change only between calls, and the guard only ever snaps a glide.
void engineProcess(Engine* engine, const float* input, float* output, uint32_t count) {
    if (count == 0) return;
    const bool gain = engine->gainValue != engine->gainTarget;
    const bool bias = engine->biasValue != engine->biasTarget;
    if (gain && bias)
        processRun<Gliding{true, true}>(engine, input, output, count);
    else if (gain)
        processRun<Gliding{true, false}>(engine, input, output, count);
    else if (bias)
        processRun<Gliding{false, true}>(engine, input, output, count);
    else
        processRun<Gliding{false, false}>(engine, input, output, count);
}
