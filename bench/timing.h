#pragma once
// Timing on a shared, noisy machine: one pinned core, the best of several
// runs, and every figure also stated against a reference measured in the
// same run on the same thread, so results compare across machines.

#include <cstdint>
#include <functional>

namespace bench {

// Pins the calling thread to `cpu`; false when the system refuses.
bool pinToCore(int cpu);

// The fastest of `runs` calls of `work`, in nanoseconds.
double bestOfNs(int runs, const std::function<void()>& work);

// Latency of one single-precision add whose input is the previous add's
// result, in nanoseconds: the unit of the engine's dependency chain.
double dependentAddNs(int runs);
// The same for a single-precision multiply.
double dependentMultiplyNs(int runs);

}  // namespace bench
