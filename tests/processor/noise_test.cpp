// Full-scale noise at every sample rate a host may choose, with the
// parameters at their extremes and thrown about by automation, never gives a
// NaN, an infinity or a subnormal sample.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "processor_support.h"

namespace processor {
namespace {

struct Extreme {
    const char* name;
    double gain, bias;
};

const Extreme extremes[] = {{"lowest", 0.0, 0.0}, {"highest", 1.0, 1.0}, {"maxGainMinBias", 1.0, 0.0},
                            {"minGainMaxBias", 0.0, 1.0}};

// Changes at random samples, mostly to the ends of the ranges and beyond.
// Even samples, so that no two changes are one sample apart and each can
// also be the last point of a block before it.
std::vector<Automation> fuzzedAutomation(size_t length, std::mt19937& generator) {
    const double values[] = {0.0, 1.0, -1.0, 2.0, 0.5, 1e-9, 1.0 - 1e-9};
    std::uniform_int_distribution<size_t> sample(1, length / 2 - 1), pick(0, std::size(values) - 1);
    std::vector<Automation> automation;
    for (int i = 0; i < 24; ++i)
        automation.push_back({static_cast<uint32_t>(2 * sample(generator)), i % 2 ? gainId : biasId, values[pick(generator)]});
    std::sort(automation.begin(), automation.end(),
              [](const Automation& a, const Automation& b) { return a.sample < b.sample; });
    return automation;
}

class FullScaleNoise : public testing::TestWithParam<double> {};

TEST_P(FullScaleNoise, StaysNormalAtTheExtremes) {
    const double rate = GetParam();
    const uint32_t seed = testSeed();
    std::mt19937 generator(seed);
    std::uniform_int_distribution<uint32_t> blockSize(64, 1024);
    const std::vector<float> input = noise(16384, seed, 1.0f);
    for (size_t row = 0; row < std::size(extremes); ++row) {
        const Extreme& e = extremes[row];
        SCOPED_TRACE(e.name);
        auto steady = startSettled(rate, e.gain, e.bias);
        EXPECT_TRUE(allNormalOrZero(render(*steady, input, blockSize(generator))));

        auto fuzzed = startSettled(rate, e.gain, e.bias);
        const std::vector<Automation> automation = fuzzedAutomation(input.size(), generator);
        // Half the rows send the changes as points inside the blocks.
        const Placement placement = row % 2 ? Placement::endOfPreviousBlock : Placement::blockStart;
        const std::vector<uint32_t> blocks = randomBlockPlan(input.size(), 1024, generator(), automation, placement, 64);
        EXPECT_TRUE(allNormalOrZero(render(*fuzzed, input, blocks, automation, placement)));
    }
}

INSTANTIATE_TEST_SUITE_P(Hz, FullScaleNoise, testing::ValuesIn(hostRates), rateName);

}  // namespace
}  // namespace processor
