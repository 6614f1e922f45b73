#pragma once
// Integer-ratio resampler: a fourth-order recursive low-pass shared by the
// up-sampler (transposed direct form) and the down-sampler (direct form).
//
// The per-sample steps are inline so that the engine's fused loop and the
// block routine below evaluate exactly the same expressions; every grouping
// is part of the output's bits.

#include <stddef.h>
#include <stdint.h>

#include "dsp/lanes.h"

struct ResamplerCoefficients {
    int32_t ratio;  // +r up-samples by r, -r down-samples by r
    float b0;       // numerator scale; the numerator is b0 * (1, 4, 6, 4, 1)
    float c1, c2, c3, c4;  // feedback, added in the recursions
};

struct ResamplerState {
    int32_t phase;  // down-sampling phase counter
    float z1, z2, z3, z4;
};

// The memory of two channels' filters at once, each z as lanes {left, right,
// left, right}: the two recursions are independent, so one chain of
// operations runs both, each lane in the grouping of the steps below.
struct ResamplerPairState {
    Lanes z1, z2, z3, z4;
};

// The steps below run on the memory as floats (ResamplerState) or as the
// lanes of two channels (ResamplerPairState), with the samples a float or
// lanes to match.

// Up-sampler, one input sample already scaled to u = (x * r) * b0: returns
// the output and advances the memory.
template <class State, class Value>
inline Value upsampleInput(const ResamplerCoefficients& k, State& s, Value u) {
    const Value y = s.z1 + u;
    const Value u4 = 4.0f * u;
    s.z1 = ((k.c1 * y) + u4) + s.z2;
    s.z2 = ((k.c2 * y) + 6.0f * u) + s.z3;
    s.z3 = ((k.c3 * y) + u4) + s.z4;
    s.z4 = (k.c4 * y) + u;
    return y;
}

// Up-sampler, one inserted zero: only the four feedback products.
template <class State>
inline auto upsampleZero(const ResamplerCoefficients& k, State& s) -> decltype(s.z1) {
    const auto y = s.z1;
    s.z1 = (k.c1 * y) + s.z2;
    s.z2 = (k.c2 * y) + s.z3;
    s.z3 = (k.c3 * y) + s.z4;
    s.z4 = k.c4 * y;
    return y;
}

// The up-sampler's memory as four lanes {z1, z2, z3, z4}, with its feedback
// coefficients beside it. Once a step's output y is known, the four updates
// are independent of each other, so they run side by side, each lane in the
// grouping of upsampleInput and upsampleZero. Past z4 the memory reads -0,
// which added leaves every value as it is (+0 included).
struct UpsamplerLanes {
    Lanes feedback;  // {c1, c2, c3, c4}
    Lanes z;
};

inline Lanes memoryAfter(Lanes z) { return __builtin_shufflevector(z, lanesOf(-0.0f), 1, 2, 3, 4); }

inline float upsampleInput(const ResamplerCoefficients&, UpsamplerLanes& s, float u) {
    const float y = s.z[0] + u;
    s.z = ((s.feedback * y) + lanesOf(u) * Lanes{4.0f, 6.0f, 4.0f, 1.0f}) + memoryAfter(s.z);
    return y;
}

inline float upsampleZero(const ResamplerCoefficients&, UpsamplerLanes& s) {
    const float y = s.z[0];
    s.z = (s.feedback * y) + memoryAfter(s.z);
    return y;
}

// Down-sampler, the recursive part that runs for every input sample.
template <class State, class Value>
inline Value downsampleFeedback(const ResamplerCoefficients& k, const State& s, Value x) {
    return (((k.c1 * s.z1 + x) + k.c2 * s.z2) + k.c3 * s.z3) + k.c4 * s.z4;
}

// Down-sampler, the numerator, evaluated only for a sample that is kept.
template <class State, class Value>
inline Value downsampleNumerator(const ResamplerCoefficients& k, const State& s, Value w) {
    return k.b0 * (((s.z1 + s.z3) * 4.0f + (s.z4 + w)) + 6.0f * s.z2);
}

template <class State, class Value>
inline void downsampleShift(State& s, Value w) {
    s.z4 = s.z3;
    s.z3 = s.z2;
    s.z2 = s.z1;
    s.z1 = w;
}

// Processes `count` input samples; writes ratio * count samples when
// up-sampling, or the decimated count when down-sampling.
void vx_src_int_process(const ResamplerCoefficients* coefficients, ResamplerState* state,
                        const float* input, float* output, size_t count);

// Puts `state` where an endless constant `initialInput` into the filter would
// have left it. For the down-sampler that is a constant signal. The
// up-sampler's filter sees the host signal with a zero after every sample,
// so no constant host signal leaves this state unless it is 0, the only
// value the engine resets to.
void resamplerReset(const ResamplerCoefficients* coefficients, ResamplerState* state,
                    float initialInput);
