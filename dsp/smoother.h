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

// y while the glide goes on, target once it is close enough. The snap
// happens once per glide, so this is a branch, not a selection: a selection
// (what compilers make of a plain `? :` here) would put the comparison on
// the glide's dependency chain and stretch it from three operations to
// eight. The empty asm keeps compilers from turning the branch back into a
// selection; it changes no bit.
inline float keepGliding(bool far, float y, float target) {
    if (__builtin_expect(far, 1)) return y;
#if defined(__x86_64__)
    asm("" : "+x"(target));
#endif
    return target;
}

// The glide's recursion alone: one step towards the target, before the
// snap test.
inline float smootherApproach(float value, float target, float k) { return ((value - target) * k) + target; }

// Whether a glide whose step landed at distance d = y - target goes on, for
// a float or lane by lane. A parameter whose range contains 0 snaps within
// sqrt(thresholdSquared); a NaN distance is not "close", so the glide keeps
// its NaN value.
inline bool glidesOnAbsolute(float d, float thresholdSquared) { return !(d * d <= thresholdSquared); }
inline LaneMask glidesOnAbsolute(Lanes d, float thresholdSquared) { return ~(d * d <= thresholdSquared); }

// A scale factor snaps within sqrt(thresholdSquared) times the target,
// below the squared distance `limit` that relativeLimit gives. Only a
// distance known to be "far" keeps gliding: a NaN distance snaps, so a NaN
// gain recovers at the next finite target.
inline float relativeLimit(float target, float thresholdSquared) { return (thresholdSquared * target) * target; }
inline bool glidesOnRelative(float d, float limit) { return d * d > limit; }
inline LaneMask glidesOnRelative(Lanes d, float limit) { return d * d > limit; }

inline float smootherStepAbsolute(float value, float target, float k, float thresholdSquared) {
    const float y = smootherApproach(value, target, k);
    return keepGliding(glidesOnAbsolute(y - target, thresholdSquared), y, target);
}

inline float smootherStepRelative(float value, float target, float k, float thresholdSquared) {
    const float y = smootherApproach(value, target, k);
    return keepGliding(glidesOnRelative(y - target, relativeLimit(target, thresholdSquared)), y, target);
}
