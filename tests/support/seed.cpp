/*
 * Takes the seed from the environment if one is given there and draws it from the random device
 * otherwise.
 */
#include "tests/support/seed.h"

#include <cstdlib>
#include <random>

namespace test_support {

std::optional<uint64_t> seedFromEnvironment() {
    const char* text = std::getenv("EMBERDRIVE_SEED");
    if (!text || !*text) return std::nullopt;
    // Base 0 reads the prefix: 16 and 0x10 give the same seed, while 010 is octal 8.
    return std::strtoull(text, nullptr, 0);
}

uint64_t propertySeed() {
    if (const std::optional<uint64_t> given = seedFromEnvironment()) return *given;
    std::random_device device;
    // Two draws fill the upper and lower 32 bits.
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

std::string seedNote(uint64_t seed) {
    return "seed " + std::to_string(seed) + " (replay with EMBERDRIVE_SEED=" + std::to_string(seed) + ")";
}

}  // namespace test_support
