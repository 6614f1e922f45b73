#pragma once
// Division-free single-precision approximations that carry all non-linear
// arithmetic of the engine. Every operation is written in the order the
// engine's bits depend on; do not regroup.

#include <stdint.h>

#include "dsp/float_bits.h"

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the engine is bit-exact only without fast-math relaxations"
#endif

inline constexpr uint32_t reciprocalSeed = 0x7EF0E840u;

inline constexpr float curveThreshold = floatFromBits(0x400760DEu);
static_assert(curveThreshold == 2.1152873f);
inline constexpr float curveCubic = floatFromBits(0x3C4791B2u);
static_assert(curveCubic == 0.012180733f);
inline constexpr float curveQuadratic = floatFromBits(0x3E8CCFD5u);
static_assert(curveQuadratic == 0.27502313f);

inline constexpr float integralQuartic = floatFromBits(0x3B4791B2u);
static_assert(integralQuartic == 0.0030451831f);
inline constexpr float integralCubic = floatFromBits(0x3DBBBFC7u);
static_assert(integralCubic == 0.09167438f);
inline constexpr float integralQuadratic = floatFromBits(0x3F000000u);
static_assert(integralQuadratic == 0.5f);
inline constexpr float integralTailOffset = floatFromBits(0x3F2F4D53u);
static_assert(integralTailOffset == 0.6847736f);

// The integral's coefficients are the curve's divided by their powers, so its
// derivative is the curve.
static_assert(4.0f * integralQuartic == curveCubic);

// About 1 / x to within 1.22e-5 relative, for normal non-zero x of moderate
// size. Exactly odd, because the sign bit passes through the seed.
inline float fastReciprocal(float x) {
    float r = floatFromBits(reciprocalSeed - bitsFromFloat(x));
    r = (r + r) - ((x * r) * r);
    r = (r + r) - ((x * r) * r);
    return r;
}

// One of two floats by a bit mask instead of a branch: the argument of a
// driven signal crosses the curve's threshold at random.
inline float selectFloat(bool condition, float ifTrue, float ifFalse) {
    const uint32_t mask = 0u - static_cast<uint32_t>(condition);
    return floatFromBits((bitsFromFloat(ifTrue) & mask) | (bitsFromFloat(ifFalse) & ~mask));
}

// Odd tanh-like polynomial with slope 1 at 0, flat at exactly -1 and +1 beyond
// the threshold. The clamp is two branch-free selections; the first fails for
// NaN, which therefore takes the lower clamp.
inline float saturationCurve(float x) {
    const float raised = selectFloat(x > -curveThreshold, x, -curveThreshold);
    const float v = selectFloat(raised < curveThreshold, raised, curveThreshold);
    const float a = absoluteValue(v);
    float t = curveCubic * a;
    const float w = a * v;
    t = t - curveQuadratic;
    t = t * w;
    return t + v;
}

// Even antiderivative of saturationCurve: a quartic below the threshold, the
// line |x| - offset above it. NaN stays NaN. Both pieces are evaluated and
// one is selected, so a hard-driven signal that keeps crossing the threshold
// costs no mispredicted branches.
inline float saturationIntegral(float x) {
    const float a = absoluteValue(x);
    const float line = a - integralTailOffset;
    float t = a * integralQuartic;
    t = t - integralCubic;
    t = t * a;
    const float s = a * a;
    t = t + integralQuadratic;
    const float quartic = t * s;
    return selectFloat(a >= curveThreshold, line, quartic);
}
