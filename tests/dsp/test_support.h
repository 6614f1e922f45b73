#pragma once
// Small helpers shared by the engine's tests.

#include <bit>
#include <cstdint>

#include "dsp/engine.h"
#include "dsp/resampler_coefficients.h"
#include "tests/support/seed.h"

namespace testing_support {

inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
inline float fromBits(uint32_t value) { return std::bit_cast<float>(value); }

// The seed of a property test and the note that replays it.
using test_support::propertySeed;
using test_support::seedNote;

// An engine as the processor leaves it after activation.
inline Engine activeEngine(float gain, float bias, float sampleRate = 48000.0f,
                           const ResamplerCoefficientSet& set = resamplerCoefficientsCommon) {
    Engine engine;
    engineInitializeWithCoefficients(&engine, &set);
    engineSetParameter(&engine, 0, gain);
    engineSetParameter(&engine, 1, bias);
    engineSetSampleRate(&engine, sampleRate);
    engineReset(&engine);
    return engine;
}

}  // namespace testing_support
