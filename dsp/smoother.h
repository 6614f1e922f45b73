#pragma once
// One-pole parameter glide that snaps exactly onto its target once the
// remaining distance is below a threshold, so a settled parameter costs one
// comparison per sample.

#include "dsp/fastmath.h"

inline constexpr float inverseTwoPi = floatFromBits(0x3E22F983u);
static_assert(inverseTwoPi == 0.15915494f);

// Pole of a one-pole low-pass with the given cutoff at the given rate.
inline float smootherPole(float rate, float cutoff) {
    const float c = rate * inverseTwoPi;
    return fastReciprocal(cutoff + c) * c;
}

// For a parameter whose range contains 0: snaps within sqrt(thresholdSquared).
// A NaN distance is not "close", so the glide keeps its NaN value.
inline float smootherStepAbsolute(float value, float target, float k, float thresholdSquared) {
    const float y = ((value - target) * k) + target;
    const float d = y - target;
    if (d * d <= thresholdSquared) {
        return target;
    }
    return y;
}

// For a scale factor: snaps within sqrt(thresholdSquared) times the target.
// Only a distance known to be "far" keeps gliding: a NaN distance snaps, so a
// NaN gain recovers at the next finite target.
inline float smootherStepRelative(float value, float target, float k, float thresholdSquared) {
    const float y = ((value - target) * k) + target;
    const float d = y - target;
    const float limit = (thresholdSquared * target) * target;
    if (d * d > limit) {
        return y;
    }
    return target;
}
