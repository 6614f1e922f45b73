/*
 * Moves each float's bit pattern to and from four bytes by shifts, value j at offset 4 * j, so
 * that decoding exactly mirrors encoding.
 */
#include "core/state_format.h"

static float floatAt(const unsigned char* bytes) {
    // Each byte is widened to unsigned before its shift, since a promoted int would overflow at 24
    // bits for bytes from 0x80 up. 1.0f, bits 0x3F800000, is stored as 00 00 80 3F.
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return __builtin_bit_cast(float, bits);
}

static void putFloat(float value, unsigned char* bytes) {
    const uint32_t bits = __builtin_bit_cast(uint32_t, value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Both values are checked before either is stored, so a NaN in one position
// leaves the other alone too.
bool stateDecode(const unsigned char* bytes, float values[kParameterCount]) {
    float decoded[kParameterCount];
    for (int32_t j = 0; j < kParameterCount; ++j) {
        decoded[j] = floatAt(bytes + 4 * j);
        // Only a NaN differs from itself; infinities pass.
        if (decoded[j] != decoded[j]) return false;
    }
    for (int32_t j = 0; j < kParameterCount; ++j) values[j] = decoded[j];
    return true;
}

void stateEncode(const float values[kParameterCount], unsigned char* bytes) {
    for (int32_t j = 0; j < kParameterCount; ++j) putFloat(values[j], bytes + 4 * j);
}
