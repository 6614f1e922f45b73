#pragma once
// Runs a golden case through the engine exactly as the processor would:
// initial targets, sample rate, reset, then chunks of at most 16 samples with
// each change applied at its sample, all with flush-to-zero and
// denormals-are-zero on, as inside a process call.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "golden.h"

struct ResamplerCoefficientSet;

namespace golden {

const ResamplerCoefficientSet& engineCoefficients(CoefficientSet set);

// Picks the next chunk length, given the longest allowed (1 to 16, never past
// the next change); answers outside 1..limit are clamped into it.
using ChunkPlanner = std::function<uint32_t(uint32_t limit)>;

// Without a planner every chunk is as long as allowed.
std::vector<float> runEngine(const Case& c, CoefficientSet set, const ChunkPlanner& planner = {});

// The same through the two-channel engine, with the case's input on both
// channels: both outputs, each of which must be the one-channel output.
std::array<std::vector<float>, 2> runEnginePair(const Case& c, CoefficientSet set, const ChunkPlanner& planner = {});

// Flushes subnormals to zero for its lifetime (flush-to-zero and
// denormals-are-zero, or aarch64's FZ), the floating-point mode the
// processor runs the engine in.
class FlushToZeroScope {
public:
    FlushToZeroScope();
    ~FlushToZeroScope();
    FlushToZeroScope(const FlushToZeroScope&) = delete;
    FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

private:
    uint64_t saved;
};

}  // namespace golden
