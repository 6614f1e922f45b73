// The engine's audio path as one fused loop per call: up-sample, saturate,
// down-sample, with every value that runs from one sample to the next held
// in locals.
//
// The one serial chain that cannot be shortened without changing the bits is
// the down-sampler's recursion: five dependent operations per oversampled
// sample. Everything else (the up-sampler, whose own recursion is shorter,
// the glides, the curve and its integral) depends only on the input and the
// parameters, so the loop works ahead on it: over whole chunks the
// up-sampler runs two steps of two host samples ahead of the down-sampler,
// the saturator one. The saturator takes the four oversampled samples of a
// step side by side in one register (dsp/lanes.h); in the AVX build the
// up-sampler's four memory updates run side by side too, over whole chunks.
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

// Where the AVX encodings shift a register's lanes in one instruction, whole
// chunks hold the up-sampler's memory in lanes, and the saturator's memory
// as the last lane of the step before. With the baseline's shuffles the
// record's floats are faster for both.
#if defined(__AVX__)
using ChunkUpsamplerMemory = UpsamplerLanes;
using SaturatorMemory = Lanes;
#else
using ChunkUpsamplerMemory = ResamplerState;
using SaturatorMemory = float;
#endif

// The record's running fields, copied into locals for one call. The output
// is float memory, and through it the compiler would otherwise have to
// assume that every store may change the record. The field names are the
// record's, so the saturator's inline steps read either. A short part holds
// the up-sampler's memory as the record's floats even where whole chunks
// hold it in lanes: the floats' recursion is shorter, and a part too short
// to work far ahead waits on it.
template <class UpsamplerMemory>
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
    SaturatorMemory previousInput;
    SaturatorMemory previousIntegral;
    ResamplerCoefficients upsampler;
    UpsamplerMemory upsamplerState;
    ResamplerCoefficients downsampler;
    ResamplerState downsamplerState;
};

// Field by field rather than by record copy, so no compiler turns it into a
// call to memcpy.
inline ResamplerCoefficients copyCoefficients(const ResamplerCoefficients& k) {
    return {k.ratio, k.b0, k.c1, k.c2, k.c3, k.c4};
}

inline ResamplerState copyState(const ResamplerState& s) { return {s.phase, s.z1, s.z2, s.z3, s.z4}; }

inline void loadUpsampler(ResamplerState& memory, const Engine* e) { memory = copyState(e->upsamplerState); }

// The same for the lanes, in the builds that hold the memory in them.
[[maybe_unused]] inline void loadUpsampler(UpsamplerLanes& memory, const Engine* e) {
    memory.feedback = Lanes{e->upsampler.c1, e->upsampler.c2, e->upsampler.c3, e->upsampler.c4};
    memory.z = Lanes{e->upsamplerState.z1, e->upsamplerState.z2, e->upsamplerState.z3, e->upsamplerState.z4};
}

inline void storeUpsampler(Engine* e, const ResamplerState& memory) { e->upsamplerState = copyState(memory); }

[[maybe_unused]] inline void storeUpsampler(Engine* e, const UpsamplerLanes& memory) {
    e->upsamplerState.z1 = memory.z[0];
    e->upsamplerState.z2 = memory.z[1];
    e->upsamplerState.z3 = memory.z[2];
    e->upsamplerState.z4 = memory.z[3];
}

// Field by field into an existing record too, for the same reason.
template <class UpsamplerMemory>
inline void load(Registers<UpsamplerMemory>& r, const Engine* e) {
    r.smoothingPole = e->smoothingPole;
    r.stickyThresholdSquared = e->stickyThresholdSquared;
    r.biasValue = e->biasValue;
    r.gainValue = e->gainValue;
    r.biasOffset = e->biasOffset;
    r.gainReciprocal = e->gainReciprocal;
    r.biasTarget = e->biasTarget;
    r.gainTarget = e->gainTarget;
    r.gainCompensation = e->gainCompensation;
    holdAsLast(r.previousInput, e->previousInput);
    holdAsLast(r.previousIntegral, e->previousIntegral);
    r.upsampler = copyCoefficients(e->upsampler);
    loadUpsampler(r.upsamplerState, e);
    r.downsampler = copyCoefficients(e->downsampler);
    r.downsamplerState = copyState(e->downsamplerState);
}

// The glides' values at a chunk's end. In processWholeChunks the glides run
// on into the next chunk before the guard looks, so it keeps these apart.
// The field names are the record's, so the guard's checks read these too.
struct GlideValues {
    float biasValue, gainValue, biasOffset, gainReciprocal;
};

template <class State>
inline GlideValues glideValues(const State& r) {
    return {r.biasValue, r.gainValue, r.biasOffset, r.gainReciprocal};
}

template <class UpsamplerMemory>
inline void store(Engine* e, const Registers<UpsamplerMemory>& r, const GlideValues& g) {
    e->biasValue = g.biasValue;
    e->gainValue = g.gainValue;
    e->biasOffset = g.biasOffset;
    e->gainReciprocal = g.gainReciprocal;
    e->previousInput = lastOf(r.previousInput);
    e->previousIntegral = lastOf(r.previousIntegral);
    storeUpsampler(e, r.upsamplerState);
    e->downsamplerState = copyState(r.downsamplerState);
}

template <class UpsamplerMemory>
inline void store(Engine* e, const Registers<UpsamplerMemory>& r) {
    store(e, r, glideValues(r));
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
template <class State>
ENGINE_INLINE void repeatLanes(GlideLanes& g, const State& r) {
    g.gain = lanesOf(r.gainValue);
    g.bias = lanesOf(r.biasValue);
    g.biasOffset = lanesOf(r.biasOffset);
    g.gainReciprocal = lanesOf(r.gainReciprocal);
}

// The four values of a step's running glides by their recursion alone, one
// oversampled sample at a time, so that the fused loop can spread the
// recursion, a serial chain, over the step's other work.
struct GlideApproach {
    float gain[4], bias[4];
};

template <Gliding glides, class State>
ENGINE_INLINE void approachLane(const State& r, GlideApproach& a, int lane) {
    if constexpr (glides.gain)
        a.gain[lane] = smootherApproach(lane == 0 ? r.gainValue : a.gain[lane - 1], r.gainTarget, r.smoothingPole);
    if constexpr (glides.bias)
        a.bias[lane] = smootherApproach(lane == 0 ? r.biasValue : a.bias[lane - 1], r.biasTarget, r.smoothingPole);
}

// The approached values tested for a snap all together, which is exact as
// long as none of them snaps. Otherwise (a snap within the step, a NaN) the
// four steps are taken again one by one from the same start, each tested as
// it comes. A glide that has snapped lands on its target again at every
// step, which the test refuses, so it takes the one-by-one path too. (Only
// a finite target is ever reached: from a finite value, an infinite target
// makes the value NaN.)
// One glide's lanes: the approached values `y` where every one of them goes
// on gliding, otherwise the glide's own steps one by one from its value.
template <class Step>
ENGINE_INLINE Lanes approachedOrStepped(Lanes y, LaneMask goesOn, float& value, Step step) {
    if (__builtin_expect(allLanes(goesOn), 1)) {
        value = y[3];
        return y;
    }
    float stepped[4];
    for (float& v : stepped) {
        step();
        v = value;
    }
    return Lanes{stepped[0], stepped[1], stepped[2], stepped[3]};
}

template <Gliding glides, class State>
ENGINE_INLINE void finishGlides(State& r, const GlideApproach& a, GlideLanes& g) {
    if constexpr (glides.gain) {
        const Lanes y = {a.gain[0], a.gain[1], a.gain[2], a.gain[3]};
        const LaneMask goesOn = glidesOnRelative(y - r.gainTarget, relativeLimit(r.gainTarget, r.stickyThresholdSquared));
        g.gain = approachedOrStepped(y, goesOn, r.gainValue, [&] { glideGain(r); });
    }
    if constexpr (glides.bias) {
        const Lanes y = {a.bias[0], a.bias[1], a.bias[2], a.bias[3]};
        const LaneMask goesOn = glidesOnAbsolute(y - r.biasTarget, r.stickyThresholdSquared);
        g.bias = approachedOrStepped(y, goesOn, r.biasValue, [&] { glideBias(r); });
    }
}

// Each glide advances once per oversampled sample, before that sample is
// saturated; the saturator does not feed back into the glides, so all the
// steps of a step can run first. The derived values are then computed for
// all lanes at once: they always equal the curve at the bias and the
// reciprocal of the gain (saturatorGlide keeps them so). Unused lanes repeat
// the last value. Only the running glides' lanes in `g` are rewritten; a
// settled glide's lanes keep repeating its value.
template <Gliding glides, int Used, class State>
ENGINE_INLINE void deriveGlideLanes(State& r, GlideLanes& g) {
    if constexpr (glides.bias) {
        g.biasOffset = saturationCurve(g.bias);
        r.biasOffset = g.biasOffset[Used - 1];
    }
    if constexpr (glides.gain) {
        g.gainReciprocal = fastReciprocal(g.gain);
        r.gainReciprocal = g.gainReciprocal[Used - 1];
    }
}

template <Gliding glides, int Used, class State>
ENGINE_INLINE void glideLanes(State& r, GlideLanes& g) {
    if constexpr (Used == 4) {
        GlideApproach a;
        for (int lane = 0; lane < 4; ++lane) approachLane<glides>(r, a, lane);
        finishGlides<glides>(r, a, g);
    } else {
        float gain[4], bias[4];
        for (int lane = 0; lane < 4; ++lane) {
            if (lane < Used) {
                if constexpr (glides.bias) glideBias(r);
                if constexpr (glides.gain) glideGain(r);
            }
            gain[lane] = r.gainValue;
            bias[lane] = r.biasValue;
        }
        if constexpr (glides.bias) g.bias = Lanes{bias[0], bias[1], bias[2], bias[3]};
        if constexpr (glides.gain) g.gain = Lanes{gain[0], gain[1], gain[2], gain[3]};
    }
    deriveGlideLanes<glides, Used>(r, g);
}

struct Oversampled {
    float first, second;
};

// One host sample up to the oversampled rate.
template <class State>
ENGINE_INLINE Oversampled oversample(State& r, float x) {
    const float u = (x * static_cast<float>(kEngineOversampling)) * r.upsampler.b0;
    const float first = upsampleInput(r.upsampler, r.upsamplerState, u);
    return {first, upsampleZero(r.upsampler, r.upsamplerState)};
}

// The oversampled samples of one or two host samples through the saturator,
// side by side in one register, with the glides' values for each.
template <int Used, class State>
ENGINE_INLINE Lanes saturate(State& r, const GlideLanes& g, Lanes samples) {
    return saturatorApplyLanes<Used>(r, samples, g.gain, g.bias, g.biasOffset, g.gainReciprocal);
}

// Two oversampled samples back down to one host sample. The down-sampler's
// phase is 0 at every host sample (it is always handed pairs), so the first
// of the pair is the one that is kept.
template <class State>
ENGINE_INLINE float decimate(State& r, float first, float second) {
    const float w1 = downsampleFeedback(r.downsampler, r.downsamplerState, first);
    const float y = downsampleNumerator(r.downsampler, r.downsamplerState, w1);
    downsampleShift(r.downsamplerState, w1);
    const float w2 = downsampleFeedback(r.downsampler, r.downsamplerState, second);
    downsampleShift(r.downsamplerState, w2);
    return y;
}

template <class State>
ENGINE_INLINE void decimate(State& r, Lanes y, uint32_t hosts, float* output) {
    output[0] = decimate(r, y[0], y[1]);
    if (hosts == 2) output[1] = decimate(r, y[2], y[3]);
}

// One whole step up to the oversampled rate: two host samples, four lanes.
template <class State>
ENGINE_INLINE Lanes upsampleStep(State& r, const float* input) {
    const Oversampled a = oversample(r, input[0]);
    const Oversampled b = oversample(r, input[1]);
    return Lanes{a.first, a.second, b.first, b.second};
}

// Whole chunks. Of a step's three stages, only the down-sampler's recursion
// has to wait for the step before; the up-sampler's shorter recursion and
// the saturator depend on the input alone. So the up-sampler runs two steps
// ahead of the down-sampler and the saturator (with the glides' values it
// needs) one step ahead, and each step's work is placed around the first
// output of the step being given, so that the recursion's operations never
// queue behind a whole step's worth of other work. Inputs are always read
// before the outputs at the same places are written, so the two buffers may
// be the same memory.
//
// The guard sees what the stage-by-stage engine would show it after each
// chunk: every stage's memory as it stood at the chunk's end. Each stage is
// noted when it reaches the end, before it runs on into the next chunk.
// After a recovery the pipeline is filled again from the recovered state.
// In the last chunk the pipeline drains, so the record is whole at its end.
template <Gliding glides>
void processWholeChunks(Engine* engine, const float* input, float* output, uint32_t chunks) {
    constexpr uint32_t steps = kEngineMaxChunk / 2;
    static_assert(steps * 2 == kEngineMaxChunk && steps > 2);
    Registers<ChunkUpsamplerMemory> r;
    load(r, engine);
    GlideLanes ahead;  // the glides' lanes for the next step to saturate
    repeatLanes(ahead, r);
    auto glide = [&]() __attribute__((always_inline)) {
        if constexpr (glides.gain || glides.bias) glideLanes<glides, 4>(r, ahead);
    };
    uint32_t done = 0;
    Lanes pending, upsampled;  // the step being given saturated, the next one up-sampled
    auto fill = [&]() __attribute__((always_inline)) {
        glide();
        pending = saturate<4>(r, ahead, upsampleStep(r, input + done));
        upsampled = upsampleStep(r, input + done + 2);
        glide();
    };
    // Gives one step; `up` and `saturateNext` say whether the steps two and
    // one ahead are still taken. The glides' recursion for the step two
    // ahead runs beside the rest, a sample at a time.
    auto step = [&](bool up, bool saturateNext) __attribute__((always_inline)) {
        GlideApproach approach;
        if (up) approachLane<glides>(r, approach, 0);
        Lanes upsampledNext = upsampled;
        if (up) upsampledNext = upsampleStep(r, input + done + 4);
        if (up) approachLane<glides>(r, approach, 1);
        output[done] = decimate(r, pending[0], pending[1]);
        if (up) approachLane<glides>(r, approach, 2);
        Lanes next = pending;
        if (saturateNext) next = saturate<4>(r, ahead, upsampled);
        if (up) {
            approachLane<glides>(r, approach, 3);
            finishGlides<glides>(r, approach, ahead);
            deriveGlideLanes<glides, 4>(r, ahead);
        }
        output[done + 1] = decimate(r, pending[2], pending[3]);
        done += 2;
        pending = next;
        upsampled = upsampledNext;
    };

    fill();
    for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
        const bool more = chunk + 1 < chunks;
        const uint32_t chunkStart = done;
        for (uint32_t i = 0; i + 2 < steps; ++i) step(true, true);
        // The up-sampler and the glides have reached the chunk's end.
        const GlideValues glidesEnd = glideValues(r);
        const Lanes upsamplerEnd = filterNonFinite(r.upsamplerState);
        step(more, true);
        // So has the saturator.
        const Lanes saturatorEnd = saturatorNonFinite(r);
        step(more, more);
        if (__builtin_expect(!allFinite((glidesNonFinite(glidesEnd) + upsamplerEnd) +
                                        (saturatorEnd + filterNonFinite(r.downsamplerState))),
                             0)) {
            store(engine, r, glidesEnd);
            engineRecover(engine, output + chunkStart, kEngineMaxChunk);
            load(r, engine);
            repeatLanes(ahead, r);
            if (more) fill();
        }
    }
    store(engine, r);
}

// Fewer samples than a chunk, so the guard looks once, at the end. The
// up-sampler and the saturator run one step ahead of the down-sampler, and
// the glides one step ahead of them.
template <Gliding glides>
void processPart(Engine* engine, const float* input, float* output, uint32_t count) {
    Registers<ResamplerState> r;
    load(r, engine);
    GlideLanes ahead;  // the glides' lanes for the step at `at`
    repeatLanes(ahead, r);
    uint32_t at = 0, done = 0;
    auto glide = [&]() __attribute__((always_inline)) {
        if constexpr (glides.gain || glides.bias) {
            if (count - at >= 2)
                glideLanes<glides, 4>(r, ahead);
            else if (count - at == 1)
                glideLanes<glides, 2>(r, ahead);
        }
    };
    // Up-samples and saturates the next step of `hosts` samples.
    auto take = [&](uint32_t hosts) __attribute__((always_inline)) {
        Lanes saturated;
        if (hosts == 2) {
            saturated = saturate<4>(r, ahead, upsampleStep(r, input + at));
        } else {
            const Oversampled a = oversample(r, input[at]);
            saturated = saturate<2>(r, ahead, Lanes{a.first, a.second, a.second, a.second});
        }
        at += hosts;
        glide();
        return saturated;
    };

    glide();
    uint32_t hosts = count < 2 ? count : 2;
    Lanes pending = take(hosts);
    // Here the pending step holds two host samples.
    while (count - at >= 2) {
        const Lanes upsampled = upsampleStep(r, input + at);
        output[done] = decimate(r, pending[0], pending[1]);
        const Lanes next = saturate<4>(r, ahead, upsampled);
        at += 2;
        glide();
        output[done + 1] = decimate(r, pending[2], pending[3]);
        done += 2;
        pending = next;
    }
    if (at < count) {
        const Lanes next = take(1);
        decimate(r, pending, hosts, output + done);
        done += hosts;
        pending = next;
        hosts = 1;
    }
    decimate(r, pending, hosts, output + done);
    store(engine, r);
    if (__builtin_expect(!memoryIsFinite(r), 0)) engineRecover(engine, output, count);
}

// First the whole chunks, then what is left; each part holds the record in
// locals while it runs.
template <Gliding glides>
__attribute__((noinline)) void processRun(Engine* engine, const float* input, float* output, uint32_t count) {
    const uint32_t chunks = count / kEngineMaxChunk;
    const uint32_t whole = chunks * kEngineMaxChunk;
    if (chunks > 0) processWholeChunks<glides>(engine, input, output, chunks);
    if (whole < count) processPart<glides>(engine, input + whole, output + whole, count - whole);
}

// A block of one sample, straight on the record. The fused loop's set-up
// (the record into locals and back, the step taken ahead) costs more than
// one sample, and hosts that automate finely do call with single samples.
// The sample is one chunk, so the guard looks once, at its end.
template <Gliding glides>
__attribute__((noinline)) void processOne(Engine* e, const float* input, float* output) {
    const Oversampled x = oversample(*e, input[0]);
    GlideLanes g;
    repeatLanes(g, *e);
    glideLanes<glides, 2>(*e, g);
    const Lanes y = saturate<2>(*e, g, Lanes{x.first, x.second, x.second, x.second});
    const float out = decimate(*e, y[0], y[1]);
    // Looked at before the output is stored, which could otherwise be the
    // record's memory as far as the compiler knows.
    const bool finite = engineMemoryIsFinite(e);
    output[0] = out;
    if (__builtin_expect(!finite, 0)) engineRecover(e, output, 1);
}

template <Gliding glides>
void process(Engine* engine, const float* input, float* output, uint32_t count) {
    if (count == 1)
        processOne<glides>(engine, input, output);
    else
        processRun<glides>(engine, input, output, count);
}

}  // namespace

#ifndef ENGINE_PROCESS_ENTRY
#define ENGINE_PROCESS_ENTRY engineProcessBaseline
#endif

// A glide settled at the start of a call stays settled to its end: targets
// change only between calls, and the guard only ever snaps a glide.
void ENGINE_PROCESS_ENTRY(Engine* engine, const float* input, float* output, uint32_t count) {
    if (count == 0) return;
    const bool gain = engine->gainValue != engine->gainTarget;
    const bool bias = engine->biasValue != engine->biasTarget;
    if (gain && bias)
        process<Gliding{true, true}>(engine, input, output, count);
    else if (gain)
        process<Gliding{true, false}>(engine, input, output, count);
    else if (bias)
        process<Gliding{false, true}>(engine, input, output, count);
    else
        process<Gliding{false, false}>(engine, input, output, count);
}
