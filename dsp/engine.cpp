/*
 * Sets up the engine, moves its glide targets and hands blocks to an AVX or a baseline routine, by
 * a flag fixed at initialization. Parameter changes touch only the targets; engineReset settles
 * the current values on them and rebuilds the signal path from the result. Initialization sets
 * neither the pole nor the current values, so engineSetSampleRate and then engineReset have to
 * follow it before the first block.
 */
#include "dsp/engine.h"

#include "dsp/cpu_features.h"
#include "dsp/fastmath.h"
#include "dsp/smoother.h"

// A time constant of 5 ms gives 1 / (2 * pi * 0.005) = 31.83 Hz.
static constexpr float defaultSmoothingCutoff = floatFromBits(0x41FEA5D6u);  // Hz, about 5 ms
static_assert(defaultSmoothingCutoff == 31.830975f);
static constexpr float defaultStickyThreshold = floatFromBits(0x3A83126Fu);
static_assert(defaultStickyThreshold == 0.001f);

// Field by field rather than by record copy, so no compiler turns it into a
// call to memcpy.
static void setCoefficients(ResamplerCoefficients* target, int32_t ratio,
                            const ResamplerCoefficientSet* set) {
    target->ratio = ratio;
    target->b0 = set->b0;
    target->c1 = set->c1;
    target->c2 = set->c2;
    target->c3 = set->c3;
    target->c4 = set->c4;
}

void engineInitializeWithCoefficients(Engine* engine, const ResamplerCoefficientSet* coefficients) {
    engine->smoothingCutoff = defaultSmoothingCutoff;
    engine->stickyThreshold = defaultStickyThreshold;
    engine->biasTarget = 0.0f;
    engine->gainTarget = 1.0f;
    engine->gainCompensation = 1;
    setCoefficients(&engine->upsampler, kEngineOversampling, coefficients);
    // Both directions share one coefficient set; only the sign of the ratio tells them apart.
    setCoefficients(&engine->downsampler, -kEngineOversampling, coefficients);
    engine->avx = cpuRunsAvx() ? 1 : 0;
}

const ResamplerCoefficientSet* enginePlatformCoefficients() {
#if defined(__APPLE__) || (defined(EMBERDRIVE_MACOS_COEFFICIENTS) && EMBERDRIVE_MACOS_COEFFICIENTS)
    return &resamplerCoefficientsMacos;
#else
    return &resamplerCoefficientsCommon;
#endif
}

void engineInitialize(Engine* engine) {
    engineInitializeWithCoefficients(engine, enginePlatformCoefficients());
}

// An index other than 0 or 1 changes nothing.
void engineSetParameter(Engine* engine, uint64_t index, float value) {
    if (index == 0) {
        engine->gainTarget = value;
    } else if (index == 1) {
        engine->biasTarget = value;
    }
}

void engineSetSampleRate(Engine* engine, float sampleRate) {
    // The pole is worked out for twice the given rate, 96000 Hz for 48000, and reads the cutoff
    // that initialization stored.
    engine->smoothingPole = smootherPole(sampleRate + sampleRate, engine->smoothingCutoff);
    engine->stickyThresholdSquared = engine->stickyThreshold * engine->stickyThreshold;
}

void engineReset(Engine* engine) {
    engine->biasValue = engine->biasTarget;
    engine->biasOffset = saturationCurve(engine->biasValue);
    engine->gainValue = engine->gainTarget;
    engine->gainReciprocal = fastReciprocal(engine->gainValue);
    // Comes last, because it derives the previous input from the gain and bias values settled
    // above.
    engineResetSignalPath(engine);
}

void engineResetSignalPath(Engine* engine) {
    // The argument a silent input produces, so the first silent sample takes
    // the midpoint branch and comes out as exactly 0.
    engine->previousInput = (engine->gainValue * 0.0f) + engine->biasValue;
    // Has to stay the integral of exactly the previous input, so the two are set together.
    engine->previousIntegral = saturationIntegral(engine->previousInput);
    resamplerReset(&engine->upsampler, &engine->upsamplerState, 0.0f);
    resamplerReset(&engine->downsampler, &engine->downsamplerState, 0.0f);
}

void engineProcess(Engine* engine, const float* input, float* output, uint32_t count) {
    if (engine->avx)
        engineProcessAvx(engine, input, output, count);
    else
        engineProcessBaseline(engine, input, output, count);
}

void engineProcessPair(Engine* engines, const float* const* inputs, float* const* outputs, uint32_t count) {
    // The first engine's flag decides for both.
    if (engines->avx)
        engineProcessPairAvx(engines, inputs, outputs, count);
    else
        engineProcessPairBaseline(engines, inputs, outputs, count);
}
