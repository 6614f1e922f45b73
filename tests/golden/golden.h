#pragma once
// Reader for the engine's golden cases (tests/data/golden): each case tells a
// host everything it needs to replay it through the engine or through the
// plug-in, and holds the expected output of both coefficient sets.

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

enum class CoefficientSet { common, macos };

// A parameter change, applied just before host sample `sample` (always a
// multiple of 64, so a host can put it at a block edge).
struct Change {
    uint32_t sample;
    uint32_t dataIndex;  // 0 gain, 1 bias
    double normalized;
};

struct Case {
    std::string name;
    double sampleRate;
    double gainNormalized, biasNormalized;  // settled values at activation
    std::vector<float> input;               // host-rate samples
    std::vector<Change> changes;            // sorted by sample
    std::vector<float> expectedCommon, expectedMacos;

    std::vector<float> expected(CoefficientSet set) const;
};

// Reads cases.txt and every file it names. Throws std::runtime_error naming
// the file on anything missing or malformed.
std::vector<Case> loadCases(const std::string& directory);

// The plain value the processor hands the engine for a normalized value:
// n * (max - min) + min in double, each operation rounded on its own, then
// clamped to [min, max] (NaN passes through), then narrowed to float.
// Gain (data index 0) spans 0.1 to 10, Bias (1) -2.5 to 2.5. Throws
// std::out_of_range for any other index.
float plainFromNormalized(uint32_t dataIndex, double normalized);

const char* coefficientSetName(CoefficientSet set);  // "common" or "macos"

}  // namespace golden
