#pragma once
// The seed of a random test. EMBERDRIVE_SEED replays a run; otherwise each
// run draws a fresh seed. Tests print it or put it into their failure
// messages.

#include <cstdint>
#include <optional>
#include <string>

namespace test_support {

// EMBERDRIVE_SEED's number, or nothing when it is unset or empty.
std::optional<uint64_t> seedFromEnvironment();

// EMBERDRIVE_SEED's number, or a fresh random one.
uint64_t propertySeed();

// "seed N (replay with EMBERDRIVE_SEED=N)".
std::string seedNote(uint64_t seed);

}  // namespace test_support
