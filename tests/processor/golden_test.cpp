// The processor through the VST3 interface gives the engine's golden vectors
// bit for bit, however the host cuts the blocks and on whichever side of a
// block edge it puts the changes: the mono processor, and each channel of the
// stereo one, whose first channel carries the case and whose second carries
// the case's signal backwards and gives what the mono processor gives for it.

#include "golden.h"
#include "processor_support.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace processor {
namespace {

// Blocks of `blockSize` samples, or of random lengths up to it from a fresh
// seed, always cut again at every change.
struct GoldenRun {
    const char* name;
    uint32_t blockSize;
    Placement placement;
    bool randomLengths = false;
};

class Golden : public testing::TestWithParam<std::tuple<GoldenRun, ModuleVariant>> {};

TEST_P(Golden, EveryCaseBitForBit) {
    const GoldenRun& run = std::get<0>(GetParam());
    const ModuleVariant& variant = std::get<1>(GetParam());
    const golden::CoefficientSet set = coefficientSet();
    const uint32_t seed = run.randomLengths ? testSeed() : 0;
    ASSERT_FALSE(goldenCases().empty());
    for (const golden::Case& c : goldenCases()) {
        SCOPED_TRACE(c.name + " (" + golden::coefficientSetName(set) + " coefficients)");
        auto p = startSettled(variant, c.sampleRate, c.gainNormalized, c.biasNormalized);
        ASSERT_TRUE(p);
        const std::vector<Automation> automation = automationOf(c);
        const std::vector<uint32_t> blocks =
            run.randomLengths ? randomBlockPlan(c.input.size(), run.blockSize, seed, automation, run.placement)
                              : blockPlan(c.input.size(), run.blockSize, automation, run.placement);
        Channels inputs = {c.input};
        if (variant.channels == 2) inputs.emplace_back(c.input.rbegin(), c.input.rend());
        const Channels outputs = renderChannels(*p, inputs, blocks, automation, run.placement);
        EXPECT_TRUE(bitsEqual(c.expected(set), outputs[0]));
        if (variant.channels == 2) {
            auto mono = startSettled(test_support::monoVariant(), c.sampleRate, c.gainNormalized, c.biasNormalized);
            ASSERT_TRUE(mono);
            EXPECT_TRUE(bitsEqual(render(*mono, inputs[1], blocks, automation, run.placement), outputs[1]))
                << "second channel";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Golden,
    testing::Combine(testing::Values(GoldenRun{"blocksOf1", 1, Placement::blockStart},
                    GoldenRun{"blocksOf13", 13, Placement::blockStart},
                    GoldenRun{"blocksOf64", 64, Placement::blockStart},
                    GoldenRun{"blocksOf100", 100, Placement::blockStart},
                    GoldenRun{"blocksOf512", 512, Placement::blockStart},
                    GoldenRun{"blocksOf4096", 4096, Placement::blockStart},
                    GoldenRun{"blocksOf1ChangesAtTheEndOfThePreviousBlock", 1, Placement::endOfPreviousBlock},
                    GoldenRun{"blocksOf13ChangesAtTheEndOfThePreviousBlock", 13, Placement::endOfPreviousBlock},
                    GoldenRun{"blocksOf64ChangesAtTheEndOfThePreviousBlock", 64, Placement::endOfPreviousBlock},
                    GoldenRun{"blocksOf333ChangesAtTheEndOfThePreviousBlock", 333, Placement::endOfPreviousBlock},
                    GoldenRun{"blocksOf4096ChangesAtTheEndOfThePreviousBlock", 4096, Placement::endOfPreviousBlock},
                    GoldenRun{"randomBlocksUpTo700", 700, Placement::blockStart, true}),
                     testing::ValuesIn(test_support::moduleVariants)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace processor
