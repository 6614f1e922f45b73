#pragma once
// The saved state as the tests write and read it on their own, without the
// plug-in's code: two 32-bit floats, Gain then Bias, little-endian.

#include <cstdint>
#include <vector>

namespace test_support {

std::vector<uint8_t> stateBytes(float gain, float bias);

// The two floats at the start of `bytes`; false, and nothing read, when
// there are fewer than 8 bytes.
bool stateFloats(const std::vector<uint8_t>& bytes, float* gain, float* bias);

}  // namespace test_support
