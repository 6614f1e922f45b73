/*
 * Converts between two floats and their eight bytes with shifts, so the result does not depend on
 * the byte order of the machine running the tests.
 */
#include "tests/support/state_bytes.h"

#include <bit>

namespace test_support {

std::vector<uint8_t> stateBytes(float gain, float bias) {
    std::vector<uint8_t> bytes;
    for (const uint32_t word : {std::bit_cast<uint32_t>(gain), std::bit_cast<uint32_t>(bias)})
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    return bytes;
}

bool stateFloats(const std::vector<uint8_t>& bytes, float* gain, float* bias) {
    // Longer input is accepted and its extra bytes ignored.
    if (bytes.size() < 8) return false;
    uint32_t words[2] = {0, 0};
    for (int w = 0; w < 2; ++w)
        for (int b = 0; b < 4; ++b) words[w] |= static_cast<uint32_t>(bytes[w * 4 + b]) << (8 * b);
    *gain = std::bit_cast<float>(words[0]);
    *bias = std::bit_cast<float>(words[1]);
    return true;
}

}  // namespace test_support
