// The engine against the committed golden vectors, for both coefficient sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine_replay.h"
#include "golden.h"
#include "test_support.h"

using testing_support::bits;

namespace {

// Loads the vectors on the first call and keeps them until the program ends, so all tests here
// share one copy and the reference stays valid.
const std::vector<golden::Case>& cases() {
    static const std::vector<golden::Case> loaded = golden::loadCases(EMBERDRIVE_GOLDEN_DIR);
    return loaded;
}

// Comparing bits makes a zero of the wrong sign count as a difference. The sizes must match first,
// because the loop indexes both vectors by the length of actual. A failed size check leaves only
// this function, so the caller goes on to the next case.
void expectGolden(const golden::Case& c, golden::CoefficientSet set,
                  const std::vector<float>& actual) {
    const std::vector<float> expected = c.expected(set);
    ASSERT_EQ(actual.size(), expected.size());
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The count rises only on a difference, and only the first one sets the index: if samples
        // 5 and 9 differ, first stays 5 and mismatches ends at 2.
        if (bits(actual[i]) != bits(expected[i]) && mismatches++ == 0) first = i;
    }
    EXPECT_EQ(mismatches, 0u) << c.name << " (" << golden::coefficientSetName(set)
                              << "): first difference at sample " << first << ": "
                              << actual[first] << " instead of " << expected[first];
}

// The coefficient sets a run checks, and whether it cuts the chunks at
// random lengths (from a fresh seed) instead of the longest allowed.
struct EngineRun {
    const char* name;
    std::vector<golden::CoefficientSet> sets;
    bool randomChunks;
};

class GoldenEngineCases : public testing::TestWithParam<EngineRun> {};

TEST_P(GoldenEngineCases, MatchesEveryCase) {
    const EngineRun& run = GetParam();
    ASSERT_FALSE(cases().empty());
    const uint64_t seed = run.randomChunks ? testing_support::propertySeed() : 0;
    SCOPED_TRACE(run.randomChunks ? testing_support::seedNote(seed) : std::string("chunks as long as allowed"));
    std::mt19937_64 random(seed);
    golden::ChunkPlanner planner;
    if (run.randomChunks)
        planner = [&random](uint32_t limit) { return std::uniform_int_distribution<uint32_t>(1, limit)(random); };
    for (const golden::Case& c : cases()) {
        for (golden::CoefficientSet set : run.sets) {
            expectGolden(c, set, golden::runEngine(c, set, planner));
            // Each channel of the two-channel engine, with the case on both.
            for (const std::vector<float>& channel : golden::runEnginePair(c, set, planner))
                expectGolden(c, set, channel);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenEngineCases,
    testing::Values(EngineRun{"WithBothCoefficientSets",
                              {golden::CoefficientSet::common, golden::CoefficientSet::macos}, false},
                    EngineRun{"UnderRandomChunking", {golden::CoefficientSet::common}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoldenEngine, CoefficientSetsGiveDifferentBits) {
    // Otherwise the macOS vectors would check nothing that the common ones do not.
    size_t differing = 0;
    // Compares only the stored vectors, without running the engine, and adds up the differing
    // samples over all cases.
    for (const golden::Case& c : cases()) {
        const std::vector<float> common = c.expected(golden::CoefficientSet::common);
        const std::vector<float> macos = c.expected(golden::CoefficientSet::macos);
        for (size_t i = 0; i < common.size(); ++i) differing += bits(common[i]) != bits(macos[i]);
    }
    EXPECT_GT(differing, 1000u);
}

}  // namespace
