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
    // Always saturationCurve(biasValue) and fastReciprocal(gainValue): every
    // writer of a value refreshes its derived value, and the fused engine
    // derives them for several samples at once on that promise.
    float biasOffset;
    float gainReciprocal;
    float biasTarget;
    float gainTarget;
    uint8_t gainCompensation;
    uint8_t avx;  // 1: engineProcess runs engineProcessAvx (engineInitialize's choice)
    float previousInput;
    float previousIntegral;
    ResamplerCoefficients upsampler;
    ResamplerState upsamplerState;
    ResamplerCoefficients downsampler;
    ResamplerState downsamplerState;  // phase 0 between calls: each host sample hands it a pair
    float oversampled[32];  // one chunk at twice the host rate (stage-by-stage engine only)
};

// The non-finite guard looks at the memory after every chunk of this many
// host samples, counted from the start of each engineProcess call.
inline constexpr uint32_t kEngineMaxChunk = 16;
// The saturator runs at twice the host rate; the resamplers' ratios are +2
// and -2, and the fused loop is written for exactly this factor.
inline constexpr int32_t kEngineOversampling = 2;
static_assert(sizeof(Engine{}.oversampled) == kEngineOversampling * kEngineMaxChunk * sizeof(float));

// Fixed set-up: smoothing constants, default targets, the resampler ratios,
// the platform's coefficient set and the build of the fused loop this
// processor runs. Leaves the running state alone.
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
// The second half of engineReset on its own: the saturator's memory and both
// resamplers as an endless silence leaves them at the current smoothed gain
// and bias. The glides are not touched.
void engineResetSignalPath(Engine* engine);
// Any count (0 does nothing). After each chunk of kEngineMaxChunk samples
// from `input` on, the non-finite guard (engine_guard.h) looks at the memory.
// Input and output are the same buffer or do not overlap.
// [audio thread]
void engineProcess(Engine* engine, const float* input, float* output, uint32_t count);
// The two builds of the fused loop that engineProcess chooses between, with
// the same contract and the same bits: one for the x86-64 baseline, one in
// AVX's encodings, only where cpuRunsAvx() (dsp/cpu_features.h) holds.
void engineProcessBaseline(Engine* engine, const float* input, float* output, uint32_t count);
void engineProcessAvx(Engine* engine, const float* input, float* output, uint32_t count);
// Two channels in one pass: engines[0] and engines[1] are two records with
// the same glides, targets and set-up, and each comes out as engineProcess
// would leave it for its own channel, with the same output bits: inputs[c]
// into outputs[c], each pair the same buffer or not overlapping. The two
// channels' recursions are independent, so each fills the other's waits.
// [audio thread]
void engineProcessPair(Engine* engines, const float* const* inputs, float* const* outputs, uint32_t count);
void engineProcessPairBaseline(Engine* engines, const float* const* inputs, float* const* outputs, uint32_t count);
void engineProcessPairAvx(Engine* engines, const float* const* inputs, float* const* outputs, uint32_t count);
