#pragma once
// Small helpers shared by the engine's tests.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <bit>

#include "dsp/engine.h"

namespace testing_support {

inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
inline float fromBits(uint32_t value) { return std::bit_cast<float>(value); }

// Seed for a property test: EMBERDRIVE_SEED replays a failure, otherwise a
// fresh one. Tests put it into their failure messages.
inline uint64_t propertySeed() {
    if (const char* text = std::getenv("EMBERDRIVE_SEED")) return std::strtoull(text, nullptr, 0);
    return (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

inline std::string seedNote(uint64_t seed) {
    return "seed " + std::to_string(seed) + " (replay with EMBERDRIVE_SEED=" +
           std::to_string(seed) + ")";
}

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
