#pragma once
// SHA-256 (FIPS 180-4), the hash of the pages a macOS code signature lists.

#include <array>
#include <cstdint>
#include <span>

namespace macho_test {

std::array<uint8_t, 32> sha256(std::span<const uint8_t> bytes);

}  // namespace macho_test
