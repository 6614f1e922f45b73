#pragma once
// Division-free single-precision approximations that carry all non-linear
// arithmetic of the engine. Every operation is written in the order the
// engine's bits depend on; do not regroup.
//
// Each formula is written once, for a float or for four independent lanes
// (dsp/lanes.h): the saturator evaluates one sample at a time, the fused
// engine a pair of oversampled samples at once, with the same bits.

#include <stdint.h>

#include "dsp/float_bits.h"
#include "dsp/lanes.h"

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
template <class Float>
DSP_ALWAYS_INLINE Float fastReciprocal(Float x) {
    Float r = floatsFromBits(reciprocalSeed - bitsOf(x));
    r = (r + r) - ((x * r) * r);
    r = (r + r) - ((x * r) * r);
    return r;
}

// The scalar forms of the selections the formulas below need; dsp/lanes.h
// has the same for four lanes. NaN takes the bound, and `otherwise`; the
// hidden copy keeps them compare-and-select (dsp/lanes.h, unseen).
inline float aboveOrBound(float x, float bound) { return x > bound ? unseen(x) : bound; }
inline float belowOrBound(float x, float bound) { return x < bound ? unseen(x) : bound; }
inline float selectAtLeast(float a, float bound, float ifAtLeast, float otherwise) {
    return a >= bound ? ifAtLeast : otherwise;
}
inline float selectWhere(bool condition, float ifTrue, float ifFalse) { return condition ? ifTrue : ifFalse; }

// Odd tanh-like polynomial with slope 1 at 0, flat at exactly -1 and +1 beyond
// the threshold. The first comparison fails for NaN, which therefore takes the
// lower clamp.
template <class Float>
DSP_ALWAYS_INLINE Float saturationCurve(Float x) {
    const Float raised = aboveOrBound(x, -curveThreshold);
    const Float v = belowOrBound(raised, curveThreshold);
    const Float a = absoluteValue(v);
    Float t = curveCubic * a;
    const Float w = a * v;
    t = t - curveQuadratic;
    t = t * w;
    return t + v;
}

// Even antiderivative of saturationCurve: a quartic below the threshold, the
// line |x| - offset above it. NaN stays NaN. Both pieces are evaluated and
// one is selected, so a hard-driven signal that keeps crossing the threshold
// costs no mispredicted branches.
template <class Float>
DSP_ALWAYS_INLINE Float saturationIntegral(Float x) {
    const Float a = absoluteValue(x);
    const Float line = a - integralTailOffset;
    Float t = a * integralQuartic;
    t = t - integralCubic;
    t = t * a;
    const Float s = a * a;
    t = t + integralQuadratic;
    const Float quartic = t * s;
    return selectAtLeast(a, curveThreshold, line, quartic);
}
