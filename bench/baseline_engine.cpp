/*
 * Runs a block of audio through a saturator at twice its sample rate. engineProcess fills the
 * engine's oversampled buffer through upsample, passes each value in place through saturatorStep,
 * and downsample then keeps every second filtered value. Filter memory, smoothed gain and bias,
 * and the previous input and integral stay in the Engine, so consecutive calls continue one signal
 * and samples must arrive in order.
 */
#include "baseline_engine.h"

#include "dsp/fastmath.h"
#include "dsp/smoother.h"

namespace baseline {
namespace {

float curve(float x) {
    float v;
    // The negated test also catches NaN, which becomes -curveThreshold.
    if (!(x > -curveThreshold)) {
        v = -curveThreshold;
    } else if (x < curveThreshold) {
        v = x;
    } else {
        v = curveThreshold;
    }
    const float a = absoluteValue(v);
    float t = curveCubic * a;
    const float w = a * v;
    t = t - curveQuadratic;
    t = t * w;
    return t + v;
}

// saturatorStep divides differences of this function, so it must remain the antiderivative of
// curve; change their coefficients together.
float integral(float x) {
    const float a = absoluteValue(x);
    if (a >= curveThreshold) return a - integralTailOffset;
    float t = a * integralQuartic;
    t = t - integralCubic;
    t = t * a;
    const float s = a * a;
    t = t + integralQuadratic;
    return t * s;
}

[[gnu::noinline]] void upsample(const ResamplerCoefficients* k, ResamplerState* s,
                                const float* input, float* output, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // Doubling makes up for the zero that follows each input sample.
        const float u = (input[i] * 2.0f) * k->b0;
        float y = s->z1 + u;
        *output++ = y;
        // Each slot takes the next one's old value, so the updates must run from z1 to z4.
        s->z1 = ((k->c1 * y) + 4.0f * u) + s->z2;
        s->z2 = ((k->c2 * y) + 6.0f * u) + s->z3;
        s->z3 = ((k->c3 * y) + 4.0f * u) + s->z4;
        s->z4 = (k->c4 * y) + u;
        // The inserted zero adds no input terms, leaving only feedback.
        y = s->z1;
        *output++ = y;
        s->z1 = (k->c1 * y) + s->z2;
        s->z2 = (k->c2 * y) + s->z3;
        s->z3 = (k->c3 * y) + s->z4;
        s->z4 = k->c4 * y;
    }
}

[[gnu::noinline]] void downsample(const ResamplerCoefficients* k, ResamplerState* s,
                                  const float* input, float* output, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const float w =
            (((k->c1 * s->z1 + input[i]) + k->c2 * s->z2) + k->c3 * s->z3) + k->c4 * s->z4;
        // Phase alternates 0, 1, 0 and persists between calls, while the recursion below still
        // advances on every input.
        if (s->phase == 0) {
            *output++ = k->b0 * (((s->z1 + s->z3) * 4.0f + (s->z4 + w)) + 6.0f * s->z2);
            s->phase = 1;
        } else {
            s->phase = s->phase - 1;
        }
        s->z4 = s->z3;
        s->z3 = s->z2;
        s->z2 = s->z1;
        s->z1 = w;
    }
}

[[gnu::noinline]] float saturatorStep(Engine* e, float input) {
    if (e->biasValue != e->biasTarget) {
        e->biasValue = smootherStepAbsolute(e->biasValue, e->biasTarget, e->smoothingPole,
                                            e->stickyThresholdSquared);
        // Subtracted from the output later, so with settled bias a steady zero input gives zero.
        e->biasOffset = curve(e->biasValue);
    }
    if (e->gainValue != e->gainTarget) {
        e->gainValue = smootherStepRelative(e->gainValue, e->gainTarget, e->smoothingPole,
                                            e->stickyThresholdSquared);
        e->gainReciprocal = fastReciprocal(e->gainValue);
    }
    const float x = (e->gainValue * input) + e->biasValue;
    const float f = integral(x);
    const float d = x - e->previousInput;
    // A repeated input makes d zero and the quotient 0/0, so small steps use the curve at the
    // midpoint.
    const float average = d * d < floatFromBits(0x358637BDu)
                              ? curve((x + e->previousInput) * 0.5f)
                              : (f - e->previousIntegral) * fastReciprocal(d);
    e->previousInput = x;
    e->previousIntegral = f;
    float y = average - e->biasOffset;
    if (e->gainCompensation) y = y * e->gainReciprocal;
    return y;
}

}  // namespace

// The oversampled buffer must hold 2 * count floats: 16 samples need 32.
void engineProcess(Engine* engine, const float* input, float* output, uint32_t count) {
    upsample(&engine->upsampler, &engine->upsamplerState, input, engine->oversampled, count);
    for (uint32_t i = 0; i < 2 * count; ++i) {
        engine->oversampled[i] = saturatorStep(engine, engine->oversampled[i]);
    }
    downsample(&engine->downsampler, &engine->downsamplerState, engine->oversampled, output,
               2 * count);
}

}  // namespace baseline
