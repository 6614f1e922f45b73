#pragma once
// The plug-in's saved state, the one format every binding writes and reads
// (the VST3 processor and controller among them): the plain values of Gain
// and Bias, in data order, as two little-endian 32-bit floats. Exactly 8
// bytes, with no header, version or checksum.

#include <stdint.h>

#include "params/parameters.h"

inline constexpr int32_t kStateSize = kParameterCount * 4;
static_assert(kStateSize == 8);

// The values in the first kStateSize bytes, whatever the machine's byte
// order. False, with `values` untouched, when either is NaN: a value that
// cannot be clamped into its range is refused rather than guessed.
bool stateDecode(const unsigned char* bytes, float values[kParameterCount]);

// The values as kStateSize bytes.
void stateEncode(const float values[kParameterCount], unsigned char* bytes);
