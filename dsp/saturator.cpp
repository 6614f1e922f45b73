#include "dsp/saturator.h"

#include "dsp/fastmath.h"
#include "dsp/smoother.h"

// Arguments closer than 0.001 make the divided difference ill-conditioned;
// the curve at the midpoint stands in for it.
static constexpr float closeArgumentsSquared = floatFromBits(0x358637BDu);
static_assert(closeArgumentsSquared == 0.000001f);

float saturatorStep(Engine* engine, float input) {
    Engine* e = engine;
    if (e->biasValue != e->biasTarget) {
        e->biasValue = smootherStepAbsolute(e->biasValue, e->biasTarget, e->smoothingPole,
                                            e->stickyThresholdSquared);
        e->biasOffset = saturationCurve(e->biasValue);
    }
    if (e->gainValue != e->gainTarget) {
        e->gainValue = smootherStepRelative(e->gainValue, e->gainTarget, e->smoothingPole,
                                            e->stickyThresholdSquared);
        e->gainReciprocal = fastReciprocal(e->gainValue);
    }

    const float x = (e->gainValue * input) + e->biasValue;
    const float integral = saturationIntegral(x);
    const float d = x - e->previousInput;
    float average;
    if (d * d < closeArgumentsSquared) {
        average = saturationCurve((x + e->previousInput) * 0.5f);
    } else {
        average = (integral - e->previousIntegral) * fastReciprocal(d);
    }
    e->previousInput = x;
    e->previousIntegral = integral;

    float y = average - e->biasOffset;
    if (e->gainCompensation) {
        y = y * e->gainReciprocal;
    }
    return y;
}
