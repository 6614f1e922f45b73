// The engine against the committed golden vectors, for both coefficient sets.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine_replay.h"
#include "golden.h"
#include "test_support.h"

using testing_support::bits;

namespace {

const std::vector<golden::Case>& cases() {
    static const std::vector<golden::Case> loaded = golden::loadCases(EMBERDRIVE_GOLDEN_DIR);
    return loaded;
}

void expectGolden(const golden::Case& c, golden::CoefficientSet set,
                  const std::vector<float>& actual) {
    const std::vector<float> expected = c.expected(set);
    ASSERT_EQ(actual.size(), expected.size());
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (bits(actual[i]) != bits(expected[i]) && mismatches++ == 0) first = i;
    }
    EXPECT_EQ(mismatches, 0u) << c.name << " (" << golden::coefficientSetName(set)
                              << "): first difference at sample " << first << ": "
                              << actual[first] << " instead of " << expected[first];
}

TEST(GoldenEngine, MatchesEveryCaseWithBothCoefficientSets) {
    ASSERT_FALSE(cases().empty());
    for (const golden::Case& c : cases()) {
        for (golden::CoefficientSet set :
             {golden::CoefficientSet::common, golden::CoefficientSet::macos}) {
            expectGolden(c, set, golden::runEngine(c, set));
        }
    }
}

TEST(GoldenEngine, MatchesEveryCaseUnderRandomChunking) {
    const uint64_t seed = testing_support::propertySeed();
    SCOPED_TRACE(testing_support::seedNote(seed));
    std::mt19937_64 random(seed);
    const golden::ChunkPlanner planner = [&random](uint32_t limit) {
        return std::uniform_int_distribution<uint32_t>(1, limit)(random);
    };
    for (const golden::Case& c : cases()) {
        expectGolden(c, golden::CoefficientSet::common,
                     golden::runEngine(c, golden::CoefficientSet::common, planner));
    }
}

TEST(GoldenEngine, CoefficientSetsGiveDifferentBits) {
    // Otherwise the macOS vectors would check nothing that the common ones do not.
    size_t differing = 0;
    for (const golden::Case& c : cases()) {
        const std::vector<float> common = c.expected(golden::CoefficientSet::common);
        const std::vector<float> macos = c.expected(golden::CoefficientSet::macos);
        for (size_t i = 0; i < common.size(); ++i) differing += bits(common[i]) != bits(macos[i]);
    }
    EXPECT_GT(differing, 1000u);
}

}  // namespace
