// Bad values never poison the sound: after NaN or infinite input samples, or
// samples so large that the arithmetic overflows, the output is finite and,
// from the end of the 16-sample chunk that held the last bad sample on,
// exactly what a freshly activated processor makes of the input that
// follows. NaN change points are skipped.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "processor_support.h"

namespace processor {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();
// A block holds exactly four chunks, so chunk edges fall on multiples of 16 throughout the signal.
constexpr uint32_t blockSize = 64, chunk = 16;

// Long enough that even the longest bad run, 20 samples from position 2047, leaves a tail to
// compare.
const std::vector<float> clean = noise(3000, 31, 0.9f);

struct BadInput {
    const char* name;
    std::vector<float> samples;  // written over the signal from the position on
    double gain;                 // normalized
};

class Recovery : public testing::TestWithParam<BadInput> {};

TEST_P(Recovery, BackToTheOutputOfAFreshProcessorWithinOneBlock) {
    const BadInput& row = GetParam();
    const double bias = 0.6;
    auto reference = startSettled(48000, row.gain, bias);
    const std::vector<float> cleanOut = render(*reference, clean, blockSize);

    // These include the very first sample, the last sample of a block (767 and 2047) and places
    // inside one.
    for (const uint32_t position : {0u, 700u, 715u, 716u, 767u, 1000u, 2047u}) {
        SCOPED_TRACE("bad samples from " + std::to_string(position));
        std::vector<float> input = clean;
        std::copy(row.samples.begin(), row.samples.end(), input.begin() + position);
        const uint32_t last = position + static_cast<uint32_t>(row.samples.size()) - 1;
        const uint32_t blockStart = last / blockSize * blockSize;
        // Rounds up to the end of the chunk that holds the last bad sample. For last = 1000 the
        // block starts at 960, 40 / 16 = 2, so recovery is due at 960 + 3 * 16 = 1008. The min
        // would cap a chunk cut short by the block end; with 64 and 16 it changes nothing.
        const uint32_t recovered = std::min(blockStart + ((last - blockStart) / chunk + 1) * chunk, blockStart + blockSize);

        auto p = startSettled(48000, row.gain, bias);
        const std::vector<float> out = render(*p, input, blockSize);
        EXPECT_TRUE(allNormalOrZero(out));
        // Bad samples must not reach backwards either. At position 0 both ranges are empty and the
        // check passes.
        EXPECT_TRUE(bitsEqual(std::vector<float>(cleanOut.begin(), cleanOut.begin() + position),
                              std::vector<float>(out.begin(), out.begin() + position)))
            << "output before the bad samples changed";

        auto fresh = startSettled(48000, row.gain, bias);
        // The fresh run starts its blocks at the recovery point, for instance 1008, while the
        // other run has a block from 960 to 1024. A match therefore also needs output that does
        // not depend on where those block edges lie.
        const std::vector<float> rest(input.begin() + recovered, input.end());
        EXPECT_TRUE(bitsEqual(render(*fresh, rest, blockSize), std::vector<float>(out.begin() + recovered, out.end())))
            << "not recovered from sample " << recovered;
    }
}

// Normalized gain 1.0 is plain 10, so 1e38 becomes 1e39, beyond the float maximum of about 3.4e38.
// The names become test names, so they must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Samples, Recovery,
    testing::Values(BadInput{"nan", {nan}, 0.5}, BadInput{"plusInfinity", {inf}, 0.5},
                    BadInput{"minusInfinity", {-inf}, 0.5}, BadInput{"largestFloat", {largest}, 0.5},
                    BadInput{"minusLargestFloat", {-largest}, 0.0},
                    BadInput{"overflowingAtGain10", {1e38f}, 1.0},
                    BadInput{"nanAcrossAChunkEdge", std::vector<float>(20, nan), 0.5},
                    BadInput{"mixed", {nan, 1.0f, inf, -largest, 0.0f, 1e38f, -inf}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recovery, HugeInputThatDoesNotOverflowStaysFinite) {
    std::vector<float> input = clean;
    // Alternating signs at 1e30 with the lowest gain, plain 0.1, stay far below the float maximum.
    // Only finite, non-subnormal output is asked for here, not a return to the clean signal.
    for (size_t i = 500; i < 600; ++i) input[i] = i % 2 ? 1e30f : -1e30f;
    auto p = startSettled(48000, 0.0, 0.5);
    EXPECT_TRUE(allNormalOrZero(render(*p, input, blockSize)));
}

struct NanAutomation {
    const char* name;
    Placement placement;
};

class NanPoints : public testing::TestWithParam<NanAutomation> {};

TEST_P(NanPoints, AreSkipped) {
    const double n = std::numeric_limits<double>::quiet_NaN();
    // Every change lies on a multiple of 64, so both runs get the same blocks. At 1536 a valid
    // gain arrives together with a NaN bias, and skipping one must not lose the other. The NaN at
    // 2048 must leave 0.9 in force.
    const std::vector<Automation> automation = {{512, gainId, n}, {1024, biasId, n}, {1536, gainId, 0.9},
                                                {1536, biasId, n}, {2048, gainId, n}};
    auto withNan = startSettled(48000, 0.3, 0.6);
    auto without = startSettled(48000, 0.3, 0.6);
    const std::vector<float> out = render(*withNan, clean, blockSize, automation, GetParam().placement);
    EXPECT_TRUE(bitsEqual(render(*without, clean, blockSize, {{1536, gainId, 0.9}}), out));
    EXPECT_TRUE(allNormalOrZero(out));
    // The last valid values in plain units: 0.1 + 0.9 * 9.9 = 9.01 and 0.6 * 5 - 2.5 = 0.5. A NaN
    // in the state would fail as well, since it equals nothing.
    EXPECT_EQ(savedState(*withNan), (StateValues{9.01f, 0.5f})) << describe(savedState(*withNan));
}

INSTANTIATE_TEST_SUITE_P(Edges, NanPoints,
                         testing::Values(NanAutomation{"atBlockStart", Placement::blockStart},
                                         NanAutomation{"atTheEndOfThePreviousBlock", Placement::endOfPreviousBlock}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace processor
