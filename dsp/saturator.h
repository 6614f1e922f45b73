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

// Advances each glide that has not reached its target by one oversampled
// sample and refreshes the value derived from it. A settled glide costs one
// comparison (NaN counts as unsettled).
template <class State>
inline void saturatorGlide(State& s) {
    if (s.biasValue != s.biasTarget) {
        s.biasValue = smootherStepAbsolute(s.biasValue, s.biasTarget, s.smoothingPole,
                                           s.stickyThresholdSquared);
        s.biasOffset = saturationCurve(s.biasValue);
    }
    if (s.gainValue != s.gainTarget) {
        s.gainValue = smootherStepRelative(s.gainValue, s.gainTarget, s.smoothingPole,
                                           s.stickyThresholdSquared);
        s.gainReciprocal = fastReciprocal(s.gainValue);
    }
}

// The curve averaged over the segment from the previous argument to this
// one, the offset at the bias removed and the gain divided out. Uses the
// glides' current values; does not advance them.
template <class State>
inline float saturatorApply(State& s, float input) {
    const float x = (s.gainValue * input) + s.biasValue;
    const float integral = saturationIntegral(x);
    const float d = x - s.previousInput;
    float average;
    if (d * d < closeArgumentsSquared) {
        average = saturationCurve((x + s.previousInput) * 0.5f);
    } else {
        average = (integral - s.previousIntegral) * fastReciprocal(d);
    }
    s.previousInput = x;
    s.previousIntegral = integral;

    float y = average - s.biasOffset;
    if (s.gainCompensation) {
        y = y * s.gainReciprocal;
    }
    return y;
}

// Advances the gain and bias glides by one oversampled sample, then saturates
// `input`. Updates the cached curve offset, gain reciprocal and the previous
// argument in `engine`.
float saturatorStep(Engine* engine, float input);
