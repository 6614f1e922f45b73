#pragma once
// Constants are written as the bit patterns the engine is defined by; these
// turn a pattern into a float (and back) at compile time, with no library.

#include <stdint.h>

constexpr float floatFromBits(uint32_t bits) { return __builtin_bit_cast(float, bits); }

constexpr uint32_t bitsFromFloat(float value) { return __builtin_bit_cast(uint32_t, value); }

// Clears the sign bit; unlike a comparison-based absolute value it maps -0 to
// +0 and leaves NaN payloads alone, so every compiler gives the same bits.
// The builtin is that bit operation done in the float registers (andps), not
// a library call.
constexpr float absoluteValue(float value) { return __builtin_fabsf(value); }
