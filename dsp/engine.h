#pragma once
// The saturation engine: all signal-processing state of one processor.
// Free of VST3 types; it sees floats, a sample rate and parameter indices.

#include <stdint.h>

#include "dsp/resampler.h"
#include "dsp/resampler_coefficients.h"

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

inline constexpr uint32_t kEngineMaxChunk = 16;

// Fixed set-up: smoothing constants, default targets, the resampler ratios
// and the platform's coefficient set. Leaves the running state alone.
void engineInitialize(Engine* engine);
// The same with a chosen coefficient set, so one host can run the engine of
// every platform.
void engineInitializeWithCoefficients(Engine* engine, const ResamplerCoefficientSet* coefficients);
// The set engineInitialize uses: the macOS one when the engine is built for
// macOS or with EMBERDRIVE_MACOS_COEFFICIENTS=1, the common one otherwise.
const ResamplerCoefficientSet* enginePlatformCoefficients();
// index 0 sets the gain target, 1 the bias target; any other index is ignored.
void engineSetParameter(Engine* engine, uint64_t index, float value);
// Derives the smoothing pole from the host rate (positive, finite).
void engineSetSampleRate(Engine* engine, float sampleRate);
// Settles both glides and puts the saturator and resamplers where an endless
// silence would have left them.
void engineReset(Engine* engine);
// count is 1 to kEngineMaxChunk; input and output may be the same memory.
void engineProcess(Engine* engine, const float* input, float* output, uint32_t count);
