#pragma once
// The per-sample non-linearity at twice the host rate: first-order
// antiderivative anti-aliasing of saturationCurve, with the curve's value at
// the bias removed (silence stays silence) and the gain divided out (small
// signals keep unity gain).
//
// The steps are written once, as inline templates over any record with the
// engine's field names, so that saturatorStep below and the engine's fused
// loop (which keeps the same fields in locals) cannot drift apart.

#include "dsp/engine.h"
#include "dsp/fastmath.h"
#include "dsp/smoother.h"

// Arguments closer than 0.001 make the divided difference ill-conditioned;
// the curve at the midpoint stands in for it.
inline constexpr float closeArgumentsSquared = floatFromBits(0x358637BDu);
static_assert(closeArgumentsSquared == 0.000001f);

// One step of each glide that has not reached its target (NaN counts as not
// reached); true when the value moved. A settled glide costs one comparison.
template <class State>
inline bool glideBias(State& s) {
    if (s.biasValue == s.biasTarget) return false;
    s.biasValue = smootherStepAbsolute(s.biasValue, s.biasTarget, s.smoothingPole, s.stickyThresholdSquared);
    return true;
}

template <class State>
inline bool glideGain(State& s) {
    if (s.gainValue == s.gainTarget) return false;
    s.gainValue = smootherStepRelative(s.gainValue, s.gainTarget, s.smoothingPole, s.stickyThresholdSquared);
    return true;
}

// Advances both glides by one oversampled sample and refreshes the value
// derived from each one that moved. The derived values therefore always
// equal biasOffset = saturationCurve(biasValue) and gainReciprocal =
// fastReciprocal(gainValue); the fused engine relies on that to derive them
// for several samples at once.
template <class State>
inline void saturatorGlide(State& s) {
    if (glideBias(s)) s.biasOffset = saturationCurve(s.biasValue);
    if (glideGain(s)) s.gainReciprocal = fastReciprocal(s.gainValue);
}

// The curve averaged over the segment from the previous argument to this
// one: the divided difference of its antiderivative, or, where the two are
// too close for the division, the curve at their midpoint. Both are
// evaluated and one is chosen, for a float or lane by lane: a driven signal
// crosses between the two at random, and a selection costs no mispredicted
// branch. Where the loop has more work than the processor has pipes
// (`OnDemand`, for lanes), the midpoint is evaluated only when a lane takes
// it; the answer is the same.
template <bool OnDemand = false, class Float>
DSP_ALWAYS_INLINE Float antiderivativeAverage(Float x, Float integral, Float previous, Float previousIntegral) {
    const Float d = x - previous;
    if constexpr (OnDemand) {
        const Float divided = (integral - previousIntegral) * fastReciprocal(d);
        const auto close = d * d < closeArgumentsSquared;
        if (__builtin_expect(!anyLane(close), 1)) return divided;
        return selectWhere(close, saturationCurve((x + previous) * 0.5f), divided);
    } else {
        const Float midpoint = saturationCurve((x + previous) * 0.5f);
        const Float divided = (integral - previousIntegral) * fastReciprocal(d);
        return selectWhere(d * d < closeArgumentsSquared, midpoint, divided);
    }
}

// The average with the offset at the bias removed and the gain divided out.
template <class Float>
DSP_ALWAYS_INLINE Float saturatorOutput(Float average, Float biasOffset, Float gainReciprocal, bool gainCompensation) {
    Float y = average - biasOffset;
    if (gainCompensation) {
        y = y * gainReciprocal;
    }
    return y;
}

// One oversampled sample through the saturator, with the glides' current
// values; does not advance them.
template <class State>
inline float saturatorApply(State& s, float input) {
    const float x = (s.gainValue * input) + s.biasValue;
    const float integral = saturationIntegral(x);
    const float average = antiderivativeAverage(x, integral, s.previousInput, s.previousIntegral);
    s.previousInput = x;
    s.previousIntegral = integral;
    return saturatorOutput(average, s.biasOffset, s.gainReciprocal, s.gainCompensation != 0);
}

// Consecutive oversampled samples side by side, each lane with the glides'
// values for its own sample: what saturatorApply does to each in turn. Lane
// i's previous argument is lane i - 1's; the last lane's becomes the memory.
// `OnDemand` as for antiderivativeAverage.
template <int Used, bool OnDemand = false, class State>
DSP_ALWAYS_INLINE Lanes saturatorApplyLanes(State& s, Lanes input, Lanes gain, Lanes bias, Lanes biasOffset,
                                            Lanes gainReciprocal) {
    static_assert(Used >= 1 && Used <= 4);
    const Lanes x = (gain * input) + bias;
    const Lanes integral = saturationIntegral(x);
    const Lanes average =
        antiderivativeAverage<OnDemand>(x, integral, shiftIn(s.previousInput, x), shiftIn(s.previousIntegral, integral));
    keepLast<Used>(s.previousInput, x);
    keepLast<Used>(s.previousIntegral, integral);
    return saturatorOutput(average, biasOffset, gainReciprocal, s.gainCompensation != 0);
}

// Advances the gain and bias glides by one oversampled sample, then saturates
// `input`. Updates the cached curve offset, gain reciprocal and the previous
// argument in `engine`.
float saturatorStep(Engine* engine, float input);
