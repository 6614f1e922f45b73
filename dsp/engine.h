#pragma once
// The saturation engine: all signal-processing state of one processor.
// Free of VST3 types; it sees floats, a sample rate and parameter indices.

#include <stdint.h>

#include "dsp/resampler.h"

struct Engine {
    float smoothingPole;
    float stickyThresholdSquared;
    float smoothingCutoff;
    float stickyThreshold;
    float biasValue;
    float gainValue;
    float biasOffset;      // saturationCurve(biasValue)
    float gainReciprocal;  // fastReciprocal(gainValue)
    float biasTarget;
    float gainTarget;
    uint8_t gainCompensation;
    float previousInput;
    float previousIntegral;
    ResamplerCoefficients upsampler;
    ResamplerState upsamplerState;
    ResamplerCoefficients downsampler;
    ResamplerState downsamplerState;
    float oversampled[32];  // one chunk at twice the host rate
};

enum { kEngineMaxChunk = 16 };

void engineInitialize(Engine* engine);
void engineSetParameter(Engine* engine, uint64_t index, float value);
void engineSetSampleRate(Engine* engine, float sampleRate);
void engineReset(Engine* engine);
// count is 1 to kEngineMaxChunk; input and output may be the same memory.
void engineProcess(Engine* engine, const float* input, float* output, uint32_t count);
