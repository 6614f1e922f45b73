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

// How the channels of a call share the down-sampler's registers: one
// channel's memory and samples are floats; two channels' are lanes {left,
// right, left, right}, so that one chain of operations runs both recursions.
// Everything before the down-sampler runs per channel, each channel's
// chain beside the other's.
template <int Channels>
struct Across;
template <>
struct Across<1> {
    using Value = float;
    template <class UpsamplerMemory>
    using Upsampler = UpsamplerMemory;
    using Downsampler = ResamplerState;
};
template <>
struct Across<2> {
    using Value = Lanes;
    template <class>
    using Upsampler = ResamplerPairState;
    using Downsampler = ResamplerPairState;
};

// A channel's number as a type, so that every array index below is a
// constant and the compiler keeps each channel's locals in registers.
template <int Index>
struct Channel {
    constexpr operator int() const { return Index; }
};

template <int Channels, class Body>
ENGINE_INLINE void eachChannel(Body&& body) {
    static_assert(Channels == 1 || Channels == 2);
    body(Channel<0>{});
    if constexpr (Channels == 2) body(Channel<1>{});
}

// The buffers of one call, a pair per channel.
template <int Channels>
struct Buffers {
    const float* input[Channels];
    float* output[Channels];
};

// One channel's own running fields: the saturator's. The field names are the
// record's, so the saturator's inline steps read them.
struct ChannelRegisters {
    uint8_t gainCompensation;
    SaturatorMemory previousInput;
    SaturatorMemory previousIntegral;
};

// The records' running fields, copied into locals for one call. The output
// is float memory, and through it the compiler would otherwise have to
// assume that every store may change the records. The glides are the same
// in every channel's record, so they are held once; the field names are the
// record's, so the inline steps read them. One channel's up-sampler memory
// is `UpsamplerMemory`: a short part holds it as the record's floats even
// where whole chunks hold it in lanes, as the floats' recursion is shorter,
// and a part too short to work far ahead waits on it. Two channels' is
// always the lanes of both.
template <int Channels, class UpsamplerMemory>
struct Registers {
    float smoothingPole;
    float stickyThresholdSquared;
    float biasValue;
    float gainValue;
    float biasOffset;
    float gainReciprocal;
    float biasTarget;
    float gainTarget;
    ChannelRegisters channel[Channels];
    ResamplerCoefficients upsampler;
    typename Across<Channels>::template Upsampler<UpsamplerMemory> upsamplerState;
    ResamplerCoefficients downsampler;
    typename Across<Channels>::Downsampler downsamplerState;
};

// Field by field rather than by record copy, so no compiler turns it into a
// call to memcpy.
inline ResamplerCoefficients copyCoefficients(const ResamplerCoefficients& k) {
    return {k.ratio, k.b0, k.c1, k.c2, k.c3, k.c4};
}

inline ResamplerState copyState(const ResamplerState& s) { return {s.phase, s.z1, s.z2, s.z3, s.z4}; }

// Channel c's filter memory from the records at `e`, and back. One channel's
// is the record's floats or the up-sampler's lanes; two channels' are lanes
// c and c + 2 of the pair.
[[maybe_unused]] inline void loadFilter(ResamplerState& memory, const ResamplerCoefficients&, const ResamplerState& s, int) {
    memory = copyState(s);
}

[[maybe_unused]] inline void loadFilter(UpsamplerLanes& memory, const ResamplerCoefficients& k,
                                        const ResamplerState& s, int) {
    memory.feedback = Lanes{k.c1, k.c2, k.c3, k.c4};
    memory.z = Lanes{s.z1, s.z2, s.z3, s.z4};
}

[[maybe_unused]] inline void loadFilter(ResamplerPairState& memory, const ResamplerCoefficients&,
                                        const ResamplerState& s, int c) {
    memory.z1[c] = memory.z1[c + 2] = s.z1;
    memory.z2[c] = memory.z2[c + 2] = s.z2;
    memory.z3[c] = memory.z3[c + 2] = s.z3;
    memory.z4[c] = memory.z4[c + 2] = s.z4;
}

[[maybe_unused]] inline void storeFilter(ResamplerState& s, const ResamplerState& memory, int) { s = copyState(memory); }

[[maybe_unused]] inline void storeFilter(ResamplerState& s, const UpsamplerLanes& memory, int) {
    s.z1 = memory.z[0];
    s.z2 = memory.z[1];
    s.z3 = memory.z[2];
    s.z4 = memory.z[3];
}

[[maybe_unused]] inline void storeFilter(ResamplerState& s, const ResamplerPairState& memory, int c) {
    s.z1 = memory.z1[c];
    s.z2 = memory.z2[c];
    s.z3 = memory.z3[c];
    s.z4 = memory.z4[c];
}

// Copies of a filter's memory, field by field, so that no compiler, at any
// optimisation level, turns one into a call to memcpy.
[[maybe_unused]] inline ResamplerState copyMemory(const ResamplerState& s) { return copyState(s); }
[[maybe_unused]] inline UpsamplerLanes copyMemory(const UpsamplerLanes& s) { return {s.feedback, s.z}; }
[[maybe_unused]] inline ResamplerPairState copyMemory(const ResamplerPairState& s) { return {s.z1, s.z2, s.z3, s.z4}; }

// Puts channel c's lanes of `kept` back into a pair's memory that ran on
// for the other channel; one channel's memory is never put back.
[[maybe_unused]] inline void keepChannel(ResamplerState&, const ResamplerState&, int) {}
[[maybe_unused]] inline void keepChannel(UpsamplerLanes&, const UpsamplerLanes&, int) {}
[[maybe_unused]] inline void keepChannel(ResamplerPairState& memory, const ResamplerPairState& kept, int c) {
    memory.z1[c] = kept.z1[c];
    memory.z1[c + 2] = kept.z1[c + 2];
    memory.z2[c] = kept.z2[c];
    memory.z2[c + 2] = kept.z2[c + 2];
    memory.z3[c] = kept.z3[c];
    memory.z3[c + 2] = kept.z3[c + 2];
    memory.z4[c] = kept.z4[c];
    memory.z4[c + 2] = kept.z4[c + 2];
}

inline void loadChannel(ChannelRegisters& r, const Engine* e) {
    r.gainCompensation = e->gainCompensation;
    holdAsLast(r.previousInput, e->previousInput);
    holdAsLast(r.previousIntegral, e->previousIntegral);
}

// Channel c's memory from its record: its saturator's and its part of the
// filters'.
template <int Channels, class UpsamplerMemory>
inline void loadChannel(Registers<Channels, UpsamplerMemory>& r, const Engine* e, int c) {
    loadChannel(r.channel[c], &e[c]);
    loadFilter(r.upsamplerState, e->upsampler, e[c].upsamplerState, c);
    loadFilter(r.downsamplerState, e->downsampler, e[c].downsamplerState, c);
}

template <class State>
inline void loadGlides(State& r, const Engine* e) {
    r.biasValue = e->biasValue;
    r.gainValue = e->gainValue;
    r.biasOffset = e->biasOffset;
    r.gainReciprocal = e->gainReciprocal;
}

// Field by field into an existing record too, for the same reason. The
// glides and the down-sampler's coefficients come from the first record:
// every record holds the same.
template <int Channels, class UpsamplerMemory>
inline void load(Registers<Channels, UpsamplerMemory>& r, const Engine* e) {
    r.smoothingPole = e->smoothingPole;
    r.stickyThresholdSquared = e->stickyThresholdSquared;
    loadGlides(r, e);
    r.biasTarget = e->biasTarget;
    r.gainTarget = e->gainTarget;
    r.upsampler = copyCoefficients(e->upsampler);
    r.downsampler = copyCoefficients(e->downsampler);
    eachChannel<Channels>([&](auto c) __attribute__((always_inline)) { loadChannel(r, e, c); });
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

// Channel c's part of the locals into its record, with the glides' values
// `g`.
template <int Channels, class UpsamplerMemory>
inline void storeChannel(Engine* e, const Registers<Channels, UpsamplerMemory>& r, const GlideValues& g, int c) {
    Engine* record = &e[c];
    record->biasValue = g.biasValue;
    record->gainValue = g.gainValue;
    record->biasOffset = g.biasOffset;
    record->gainReciprocal = g.gainReciprocal;
    record->previousInput = lastOf(r.channel[c].previousInput);
    record->previousIntegral = lastOf(r.channel[c].previousIntegral);
    storeFilter(record->upsamplerState, r.upsamplerState, c);
    storeFilter(record->downsamplerState, r.downsamplerState, c);
}

template <int Channels, class UpsamplerMemory>
inline void store(Engine* e, const Registers<Channels, UpsamplerMemory>& r) {
    const GlideValues g = glideValues(r);
    eachChannel<Channels>([&](auto c) __attribute__((always_inline)) { storeChannel(e, r, g, c); });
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

template <class Value>
struct OversampledOf {
    Value first, second;
};
using Oversampled = OversampledOf<float>;

// One host sample up to the oversampled rate, of one channel (a float) or
// of two side by side (lanes).
template <class State, class Value>
ENGINE_INLINE OversampledOf<Value> oversample(State& r, Value x) {
    const Value u = (x * static_cast<float>(kEngineOversampling)) * r.upsampler.b0;
    const Value first = upsampleInput(r.upsampler, r.upsamplerState, u);
    return {first, upsampleZero(r.upsampler, r.upsamplerState)};
}

// The oversampled samples of one or two host samples of a channel through
// the saturator, side by side in one register, with the glides' values for
// each. A loop of one channel waits on the down-sampler's recursion, and
// evaluating both of the average's forms costs it nothing; one of two
// channels has more work than pipes, so it evaluates the midpoint only where
// a lane takes it.
template <int Used, int Channels = 1, class State>
ENGINE_INLINE Lanes saturate(State& r, const GlideLanes& g, Lanes samples) {
    return saturatorApplyLanes<Used, Channels == 2>(r, samples, g.gain, g.bias, g.biasOffset, g.gainReciprocal);
}

// Two oversampled samples back down to one host sample, for one channel
// (floats) or two side by side (lanes). The down-sampler's phase is 0 at
// every host sample (it is always handed pairs), so the first of the pair
// is the one that is kept.
template <class State, class Value>
ENGINE_INLINE Value decimate(State& r, Value first, Value second) {
    const Value w1 = downsampleFeedback(r.downsampler, r.downsamplerState, first);
    const Value y = downsampleNumerator(r.downsampler, r.downsamplerState, w1);
    downsampleShift(r.downsamplerState, w1);
    const Value w2 = downsampleFeedback(r.downsampler, r.downsamplerState, second);
    downsampleShift(r.downsamplerState, w2);
    return y;
}

// One step's saturated lanes for each channel. Copied lane vector by lane
// vector, so that no compiler, at any optimisation level, turns a copy of
// two channels into a call to memcpy.
template <int Channels>
struct StepLanes {
    Lanes of[Channels];

    StepLanes() = default;
    StepLanes(const StepLanes& other) { *this = other; }
    StepLanes& operator=(const StepLanes& other) {
        of[0] = other.of[0];
        if constexpr (Channels == 2) of[1] = other.of[1];
        return *this;
    }
};

// Oversampled sample `Lane` of a step, across the channels, as the
// down-sampler takes it: the float itself for one channel, lanes {left,
// right, left, right} for two.
template <int Lane>
ENGINE_INLINE float across(const StepLanes<1>& v) {
    return v.of[0][Lane];
}
template <int Lane>
ENGINE_INLINE Lanes across(const StepLanes<2>& v) {
    return __builtin_shufflevector(v.of[0], v.of[1], Lane, Lane + 4, Lane, Lane + 4);
}

// One host sample of every channel into its output.
template <int Channels>
ENGINE_INLINE void put(const Buffers<Channels>& b, uint32_t at, typename Across<Channels>::Value y) {
    if constexpr (Channels == 1) {
        b.output[0][at] = y;
    } else {
        b.output[0][at] = y[0];
        b.output[1][at] = y[1];
    }
}

// The host samples of a step (one or two) of every channel.
template <int Channels, class State>
ENGINE_INLINE void decimate(State& r, const StepLanes<Channels>& y, uint32_t hosts, const Buffers<Channels>& b,
                            uint32_t at) {
    put(b, at, decimate(r, across<0>(y), across<1>(y)));
    if (hosts == 2) put(b, at + 1, decimate(r, across<2>(y), across<3>(y)));
}

// Host sample `at` of both channels, as the pair's lanes take it.
[[maybe_unused]] ENGINE_INLINE Lanes frame(const Buffers<2>& b, uint32_t at) {
    const float left = b.input[0][at], right = b.input[1][at];
    return Lanes{left, right, left, right};
}

// One whole step up to the oversampled rate: two host samples, four lanes
// for each channel.
template <class State>
ENGINE_INLINE StepLanes<1> upsampleStep(State& r, const Buffers<1>& b, uint32_t at) {
    const Oversampled x = oversample(r, b.input[0][at]);
    const Oversampled y = oversample(r, b.input[0][at + 1]);
    StepLanes<1> step;
    step.of[0] = Lanes{x.first, x.second, y.first, y.second};
    return step;
}

template <class State>
ENGINE_INLINE StepLanes<2> upsampleStep(State& r, const Buffers<2>& b, uint32_t at) {
    const OversampledOf<Lanes> x = oversample(r, frame(b, at));
    const OversampledOf<Lanes> y = oversample(r, frame(b, at + 1));
    const Lanes early = __builtin_shufflevector(x.first, x.second, 0, 4, 1, 5);  // left 0, 1, right 0, 1
    const Lanes late = __builtin_shufflevector(y.first, y.second, 0, 4, 1, 5);   // left 2, 3, right 2, 3
    StepLanes<2> step;
    step.of[0] = __builtin_shufflevector(early, late, 0, 1, 4, 5);
    step.of[1] = __builtin_shufflevector(early, late, 2, 3, 6, 7);
    return step;
}

// One host sample up to the oversampled rate, as the two used lanes of a
// step for each channel; the last lane repeats.
template <class State>
ENGINE_INLINE StepLanes<1> upsampleOne(State& r, const Buffers<1>& b, uint32_t at) {
    const Oversampled x = oversample(r, b.input[0][at]);
    StepLanes<1> step;
    step.of[0] = Lanes{x.first, x.second, x.second, x.second};
    return step;
}

template <class State>
ENGINE_INLINE StepLanes<2> upsampleOne(State& r, const Buffers<2>& b, uint32_t at) {
    const OversampledOf<Lanes> x = oversample(r, frame(b, at));
    StepLanes<2> step;
    step.of[0] = __builtin_shufflevector(x.first, x.second, 0, 4, 4, 4);
    step.of[1] = __builtin_shufflevector(x.first, x.second, 1, 5, 5, 5);
    return step;
}

// The parts of channel c's memory that the fused loop notes when each stage
// reaches a chunk's end, and the down-sampler's part, which it reaches last.
template <int Channels>
struct ChunkEnds {
    Lanes upsampler[Channels];
    Lanes saturator[Channels];
};

// Whole chunks. Of a step's three stages, only the down-sampler's recursion
// has to wait for the step before; the up-sampler's shorter recursion and
// the saturator depend on the input alone. So the up-sampler runs two steps
// ahead of the down-sampler and the saturator (with the glides' values it
// needs) one step ahead, and each step's work is placed around the first
// output of the step being given, so that the recursion's operations never
// queue behind a whole step's worth of other work. Inputs are always read
// before the outputs at the same places are written, so the two buffers of
// a channel may be the same memory. Two channels run side by side: their
// up-samplers and saturators each in their own registers, sharing the
// glides' lanes, and their down-samplers in one chain of lanes.
//
// The guard sees what the stage-by-stage engine would show it after each
// chunk: every stage's memory as it stood at the chunk's end. Each stage is
// noted when it reaches the end, before it runs on into the next chunk.
// After a recovery the pipeline of each recovered channel is filled again
// from its recovered state; the other channel's runs on as it stands. In the
// last chunk the pipeline drains, so the records are whole at its end.
template <Gliding glides, int Channels>
void processWholeChunks(Engine* engine, const Buffers<Channels>& b, uint32_t chunks) {
    constexpr uint32_t steps = kEngineMaxChunk / 2;
    static_assert(steps * 2 == kEngineMaxChunk && steps > 2);
    Registers<Channels, ChunkUpsamplerMemory> r;
    load(r, engine);
    GlideLanes ahead;  // the glides' lanes for the next step to saturate
    repeatLanes(ahead, r);
    auto glide = [&]() __attribute__((always_inline)) {
        if constexpr (glides.gain || glides.bias) glideLanes<glides, 4>(r, ahead);
    };
    uint32_t done = 0;
    // The step being given saturated, the next one up-sampled.
    StepLanes<Channels> pending, upsampled;
    // Fills the pipeline of the channels `fills` says, from the state the
    // records and locals hold at `done`. The up-samplers of two channels run
    // as one, so a channel that is not filled gets its memory back.
    auto fill = [&](const bool (&fills)[Channels]) __attribute__((always_inline)) {
        glide();
        const auto kept = copyMemory(r.upsamplerState);
        const StepLanes<Channels> first = upsampleStep(r, b, done);
        const StepLanes<Channels> second = upsampleStep(r, b, done + 2);
        eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
            if (fills[c]) {
                pending.of[c] = saturate<4, Channels>(r.channel[c], ahead, first.of[c]);
                upsampled.of[c] = second.of[c];
            } else {
                keepChannel(r.upsamplerState, kept, c);
            }
        });
        glide();
    };
    // Gives one step; `up` and `saturateNext` say whether the steps two and
    // one ahead are still taken. The glides' recursion for the step two
    // ahead runs beside the rest, a sample at a time.
    auto step = [&](bool up, bool saturateNext) __attribute__((always_inline)) {
        GlideApproach approach;
        if (up) approachLane<glides>(r, approach, 0);
        StepLanes<Channels> upsampledNext = upsampled;
        if (up) upsampledNext = upsampleStep(r, b, done + 4);
        if (up) approachLane<glides>(r, approach, 1);
        put(b, done, decimate(r, across<0>(pending), across<1>(pending)));
        if (up) approachLane<glides>(r, approach, 2);
        StepLanes<Channels> next = pending;
        if (saturateNext)
            eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
                next.of[c] = saturate<4, Channels>(r.channel[c], ahead, upsampled.of[c]);
            });
        if (up) {
            approachLane<glides>(r, approach, 3);
            finishGlides<glides>(r, approach, ahead);
            deriveGlideLanes<glides, 4>(r, ahead);
        }
        put(b, done + 1, decimate(r, across<2>(pending), across<3>(pending)));
        done += 2;
        pending = next;
        upsampled = upsampledNext;
    };

    bool every[Channels];
    eachChannel<Channels>([&](auto c) __attribute__((always_inline)) { every[c] = true; });
    fill(every);
    for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
        const bool more = chunk + 1 < chunks;
        const uint32_t chunkStart = done;
        for (uint32_t i = 0; i + 2 < steps; ++i) step(true, true);
        // The up-sampler and the glides have reached the chunk's end.
        ChunkEnds<Channels> ends;
        const GlideValues glidesEnd = glideValues(r);
        eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
            ends.upsampler[c] = filterNonFinite(r.upsamplerState, c);
        });
        step(more, true);
        // So has the saturator.
        eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
            ends.saturator[c] = saturatorNonFinite(r.channel[c]);
        });
        step(more, more);
        Lanes channelsEnd = ends.upsampler[0] + ends.saturator[0];
        if constexpr (Channels == 2) channelsEnd = channelsEnd + (ends.upsampler[1] + ends.saturator[1]);
        const Lanes glidesNotFinite = glidesNonFinite(glidesEnd);
        if (__builtin_expect(!allFinite((glidesNotFinite + channelsEnd) + filterNonFinite(r.downsamplerState)), 0)) {
            bool recovered[Channels];
            eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
                const Lanes own = (glidesNotFinite + (ends.upsampler[c] + ends.saturator[c])) +
                                  filterNonFinite(r.downsamplerState, c);
                recovered[c] = !allFinite(own);
                if (!recovered[c]) return;
                storeChannel(engine, r, glidesEnd, c);
                engineRecover(&engine[c], b.output[c] + chunkStart, kEngineMaxChunk);
                loadChannel(r, engine, c);
                loadGlides(r, &engine[c]);
            });
            // The glides start again from the chunk's end (or from where a
            // recovery settled them, which happens to every channel alike),
            // and give the lanes the other channel already took once more.
            // (Some channel always recovers here: the pair's down-sampler
            // lanes 2 and 3 repeat lanes 0 and 1, so a value the sum above
            // saw is one of a channel's.)
            // One channel's check is the whole check, and the one-channel
            // loop is left as it was: a test here, though never taken, cost
            // its glides a tenth of their speed.
            bool any = Channels == 1;
            if constexpr (Channels == 2) any = recovered[0] || recovered[1];
            if (__builtin_expect(any, 1)) {
                repeatLanes(ahead, r);
                if (more) fill(recovered);
            }
        }
    }
    store(engine, r);
}

// The samples from `start` to `end`, fewer than a chunk, so the guard looks
// once, at the end. The up-sampler and the saturator run one step ahead of
// the down-sampler, and the glides one step ahead of them.
template <Gliding glides, int Channels>
void processPart(Engine* engine, const Buffers<Channels>& b, uint32_t start, uint32_t end) {
    Registers<Channels, ResamplerState> r;
    load(r, engine);
    GlideLanes ahead;  // the glides' lanes for the step at `at`
    repeatLanes(ahead, r);
    uint32_t at = start, done = start;
    auto glide = [&]() __attribute__((always_inline)) {
        if constexpr (glides.gain || glides.bias) {
            if (end - at >= 2)
                glideLanes<glides, 4>(r, ahead);
            else if (end - at == 1)
                glideLanes<glides, 2>(r, ahead);
        }
    };
    // Up-samples and saturates the next step of `hosts` samples.
    auto take = [&](uint32_t hosts) __attribute__((always_inline)) {
        StepLanes<Channels> saturated;
        if (hosts == 2) {
            const StepLanes<Channels> up = upsampleStep(r, b, at);
            eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
                saturated.of[c] = saturate<4, Channels>(r.channel[c], ahead, up.of[c]);
            });
        } else {
            const StepLanes<Channels> up = upsampleOne(r, b, at);
            eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
                saturated.of[c] = saturate<2, Channels>(r.channel[c], ahead, up.of[c]);
            });
        }
        at += hosts;
        glide();
        return saturated;
    };

    glide();
    uint32_t hosts = end - start < 2 ? end - start : 2;
    StepLanes<Channels> pending = take(hosts);
    // Here the pending step holds two host samples.
    while (end - at >= 2) {
        const StepLanes<Channels> upsampled = upsampleStep(r, b, at);
        put(b, done, decimate(r, across<0>(pending), across<1>(pending)));
        StepLanes<Channels> next;
        eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
            next.of[c] = saturate<4, Channels>(r.channel[c], ahead, upsampled.of[c]);
        });
        at += 2;
        glide();
        put(b, done + 1, decimate(r, across<2>(pending), across<3>(pending)));
        done += 2;
        pending = next;
    }
    if (at < end) {
        const StepLanes<Channels> next = take(1);
        decimate(r, pending, hosts, b, done);
        done += hosts;
        pending = next;
        hosts = 1;
    }
    decimate(r, pending, hosts, b, done);
    store(engine, r);
    eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
        if (__builtin_expect(!channelMemoryIsFinite(r, r.channel[c], c), 0))
            engineRecover(&engine[c], b.output[c] + start, end - start);
    });
}

// First the whole chunks, then what is left; each part holds the records in
// locals while it runs.
template <Gliding glides, int Channels>
__attribute__((noinline)) void processRun(Engine* engine, const Buffers<Channels>& b, uint32_t count) {
    const uint32_t chunks = count / kEngineMaxChunk;
    const uint32_t whole = chunks * kEngineMaxChunk;
    if (chunks > 0) processWholeChunks<glides>(engine, b, chunks);
    if (whole < count) processPart<glides>(engine, b, whole, count);
}

// A block of one sample, straight on the record. The fused loop's set-up
// (the record into locals and back, the step taken ahead) costs more than
// one sample, and hosts that automate finely do call with single samples.
// The sample is one chunk, so the guard looks once, at its end. Each channel
// takes its own record's glides through the same steps.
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

template <Gliding glides, int Channels>
void process(Engine* engine, const Buffers<Channels>& b, uint32_t count) {
    if (count == 1)
        eachChannel<Channels>([&](auto c) __attribute__((always_inline)) {
            processOne<glides>(&engine[c], b.input[c], b.output[c]);
        });
    else
        processRun<glides>(engine, b, count);
}

// A glide settled at the start of a call stays settled to its end: targets
// change only between calls, and the guard only ever snaps a glide. The
// records' glides are the same, so the first record tells for all.
template <int Channels>
void processChannels(Engine* engine, const Buffers<Channels>& b, uint32_t count) {
    if (count == 0) return;
    const bool gain = engine->gainValue != engine->gainTarget;
    const bool bias = engine->biasValue != engine->biasTarget;
    if (gain && bias)
        process<Gliding{true, true}>(engine, b, count);
    else if (gain)
        process<Gliding{true, false}>(engine, b, count);
    else if (bias)
        process<Gliding{false, true}>(engine, b, count);
    else
        process<Gliding{false, false}>(engine, b, count);
}

}  // namespace

// The file is compiled once per entry point: for one channel or two
// (ENGINE_PROCESS_CHANNELS), for the x86-64 baseline or in AVX's encodings
// (engine_process_avx.cpp and the two pair files). Each object then holds
// one loop and the compiler's inlining weighs it alone.
#ifndef ENGINE_PROCESS_ENTRY
#define ENGINE_PROCESS_ENTRY engineProcessBaseline
#endif
#ifndef ENGINE_PROCESS_CHANNELS
#define ENGINE_PROCESS_CHANNELS 1
#endif

#if ENGINE_PROCESS_CHANNELS == 1
void ENGINE_PROCESS_ENTRY(Engine* engine, const float* input, float* output, uint32_t count) {
    const Buffers<1> b = {{input}, {output}};
    processChannels<1>(engine, b, count);
}
#else
void ENGINE_PROCESS_ENTRY(Engine* engines, const float* const* inputs, float* const* outputs, uint32_t count) {
    const Buffers<2> b = {{inputs[0], inputs[1]}, {outputs[0], outputs[1]}};
    processChannels<2>(engines, b, count);
}
#endif
