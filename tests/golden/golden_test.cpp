/*
 * Checks the mapping from normalized to plain values, the committed case files, and the loader's
 * handling of good and bad files. The loader tests build a small valid case in a scratch folder
 * before each test; the broken variants then replace or remove a single file and expect an
 * exception. The committed cases come through the same loader, so their tests add rules it leaves
 * unchecked, such as unique names and the spacing of changes.
 */
#include "golden.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, neither of which == on floats
// does.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

struct PlainCase {
    uint32_t dataIndex;
    double normalized;
    float plain;
};

void PrintTo(const PlainCase& row, std::ostream* out) {
    *out << (row.dataIndex == 0 ? "gain " : "bias ") << row.normalized;
}

class PlainFromNormalized : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainFromNormalized, MapsClampsAndNarrows) {
    const PlainCase& c = GetParam();
    EXPECT_EQ(bits(golden::plainFromNormalized(c.dataIndex, c.normalized)), bits(c.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainFromNormalized,
    ::testing::Values(PlainCase{0, 0.09090909090909091, 1.0f}, PlainCase{0, 0.0, 0.1f},
                      PlainCase{0, 1.0, 10.0f}, PlainCase{0, 0.5, 5.05f},
                      PlainCase{0, 1.5, 10.0f}, PlainCase{0, -0.5, 0.1f},
                      PlainCase{0, std::numeric_limits<double>::infinity(), 10.0f},
                      PlainCase{1, 0.0, -2.5f}, PlainCase{1, 0.5, 0.0f},
                      PlainCase{1, 0.25, -1.25f}, PlainCase{1, 1.0, 2.5f},
                      PlainCase{1, 2.0, 2.5f}));

TEST(PlainFromNormalized, KeepsNaNAndRefusesOtherIndices) {
    EXPECT_TRUE(std::isnan(golden::plainFromNormalized(1, std::nan(""))));
    EXPECT_THROW(golden::plainFromNormalized(2, 0.5), std::out_of_range);
}

// What every suite that replays the cases relies on.
TEST(CommittedCases, AreReplayableAtBlockEdges) {
    const std::vector<golden::Case> cases = golden::loadCases(EMBERDRIVE_GOLDEN_DIR);
    std::set<std::string> names;
    std::set<double> rates;
    for (const golden::Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Expected outputs are found by case name, so two cases with one name would read the same
        // files.
        EXPECT_TRUE(names.insert(c.name).second) << "duplicate name";
        rates.insert(c.sampleRate);
        EXPECT_EQ(c.expected(golden::CoefficientSet::common).size(), c.input.size());
        EXPECT_EQ(c.expected(golden::CoefficientSet::macos).size(), c.input.size());
        for (size_t i = 0; i < c.changes.size(); ++i) {
            // The loader does not test this spacing: 128 passes, while 100 leaves 36 and fails
            // here.
            EXPECT_EQ(c.changes[i].sample % 64, 0u);
            EXPECT_LT(c.changes[i].dataIndex, 2u);
            if (i > 0) EXPECT_GE(c.changes[i].sample, c.changes[i - 1].sample);
        }
    }
    EXPECT_TRUE(rates.count(48000.0) && rates.count(44100.0));
}

TEST(CommittedCases, SettledSilenceStaysExactlySilent) {
    size_t silentCases = 0;
    for (const golden::Case& c : golden::loadCases(EMBERDRIVE_GOLDEN_DIR)) {
        bool silent = c.changes.empty();
        // A sample of -0.0 has its sign bit set, so it makes the case count as not silent.
        for (float x : c.input) silent = silent && bits(x) == 0;
        if (!silent) continue;
        ++silentCases;
        for (auto set : {golden::CoefficientSet::common, golden::CoefficientSet::macos}) {
            for (float y : c.expected(set)) ASSERT_EQ(bits(y), 0u) << c.name;
        }
    }
    // Without a minimum, the test would pass having compared nothing if no case were silent.
    EXPECT_GE(silentCases, 4u);
}

// A scratch directory with a small valid case; each test breaks one thing.
class CaseFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Carriage returns, comments and a signal one sample longer than the case uses are all
        // legal, so a plain load covers them too.
        write("cases.txt",
              "# comment\r\ncase tiny\r\nsampleRate 44100\r\n"
              "gain 3fb745d1745d1746  # 0.0909\r\nbias 3fe0000000000000\r\n"
              "input in.txt 2\r\nchange 0 bias 3ff0000000000000\r\nend\r\n");
        write("in.txt", "3f800000\n00000000\nbf800000\n");
        // Bit patterns that a decimal or value-based comparison could lose: the smallest subnormal
        // and negative zero here, a quiet NaN in the next file.
        write("tiny.common.txt", "00000001\n80000000\n");
        write("tiny.macos.txt", "7fc00000\n3f000000\n");
    }

    // Binary mode keeps the line endings as written. The stream is a temporary, so the file is
    // flushed and closed before the call returns; an existing file is replaced.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(directory / name, std::ios::binary) << text;
    }
    std::vector<golden::Case> load() { return golden::loadCases(directory.string()); }

    // Has to be declared before `directory`, which is bound to its path while members are
    // initialized in order.
    test_support::TempFolder folder;
    const fs::path& directory = folder.path();
};

TEST_F(CaseFiles, ReadsAValidCaseExactly) {
    const std::vector<golden::Case> cases = load();
    ASSERT_EQ(cases.size(), 1u);
    const golden::Case& c = cases[0];
    EXPECT_EQ(c.name, "tiny");
    EXPECT_EQ(c.sampleRate, 44100.0);
    EXPECT_EQ(c.gainNormalized, 0.09090909090909091);
    EXPECT_EQ(c.biasNormalized, 0.5);
    ASSERT_EQ(c.input.size(), 2u);  // the first two samples of the signal
    EXPECT_EQ(bits(c.input[0]), 0x3f800000u);
    ASSERT_EQ(c.changes.size(), 1u);
    EXPECT_EQ(c.changes[0].dataIndex, 1u);
    EXPECT_EQ(c.changes[0].normalized, 1.0);
    const std::vector<float> common = c.expected(golden::CoefficientSet::common);
    const std::vector<float> macos = c.expected(golden::CoefficientSet::macos);
    EXPECT_EQ(bits(common[0]), 1u);
    EXPECT_EQ(bits(common[1]), 0x80000000u);
    EXPECT_EQ(bits(macos[0]), 0x7fc00000u);
}

struct Breakage {
    const char* name;
    const char* file;
    const char* text;  // nullptr removes the file
};

// Test names say which row; no byte dump of it.
void PrintTo(const Breakage& row, std::ostream* out) { *out << row.name; }

// CaseFiles already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenCaseFiles : public CaseFiles, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenCaseFiles, AreRefused) {
    const Breakage& b = GetParam();
    if (b.text) {
        write(b.file, b.text);
    } else {
        fs::remove(directory / b.file);
    }
    EXPECT_THROW(load(), std::runtime_error);
}

// "signedHex" has eight characters, so it passes the length test and fails on the sign;
// "sevenDigits" holds valid hex but fails on length. "changePastTheEnd" uses position 2 with two
// samples, where 0 and 1 are valid. New rows need alphanumeric names, since the name becomes part
// of the test name.
INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenCaseFiles,
    ::testing::Values(
        Breakage{"noManifest", "cases.txt", nullptr},
        Breakage{"noExpected", "tiny.macos.txt", nullptr},
        Breakage{"noInput", "in.txt", nullptr},
        Breakage{"shortInput", "in.txt", "3f800000\n"},
        Breakage{"shortExpected", "tiny.common.txt", "00000001\n"},
        Breakage{"longExpected", "tiny.common.txt", "00000001\n00000002\n00000003\n"},
        Breakage{"sevenDigits", "tiny.common.txt", "0000001\n00000002\n"},
        Breakage{"notHex", "tiny.common.txt", "0000000g\n00000002\n"},
        Breakage{"signedHex", "tiny.common.txt", "-0000001\n00000002\n"},
        Breakage{"emptyManifest", "cases.txt", "# nothing\n"},
        Breakage{"noEnd", "cases.txt",
                 "case tiny\nsampleRate 44100\ngain 3fb745d1745d1746\nbias 3fe0000000000000\n"
                 "input in.txt 2\n"},
        Breakage{"noRate", "cases.txt",
                 "case tiny\ngain 3fb745d1745d1746\nbias 3fe0000000000000\ninput in.txt 2\nend\n"},
        Breakage{"shortDouble", "cases.txt",
                 "case tiny\nsampleRate 44100\ngain 3fb745d1\nbias 3fe0000000000000\n"
                 "input in.txt 2\nend\n"},
        Breakage{"unknownParameter", "cases.txt",
                 "case tiny\nsampleRate 44100\ngain 3fb745d1745d1746\nbias 3fe0000000000000\n"
                 "input in.txt 2\nchange 0 drive 3ff0000000000000\nend\n"},
        Breakage{"changesOutOfOrder", "cases.txt",
                 "case tiny\nsampleRate 44100\ngain 3fb745d1745d1746\nbias 3fe0000000000000\n"
                 "input in.txt 2\nchange 1 gain 3ff0000000000000\n"
                 "change 0 gain 3ff0000000000000\nend\n"},
        Breakage{"changePastTheEnd", "cases.txt",
                 "case tiny\nsampleRate 44100\ngain 3fb745d1745d1746\nbias 3fe0000000000000\n"
                 "input in.txt 2\nchange 2 gain 3ff0000000000000\nend\n"},
        Breakage{"unknownKeyword", "cases.txt",
                 "case tiny\nsampleRate 44100\ngain 3fb745d1745d1746\nbias 3fe0000000000000\n"
                 "input in.txt 2\nlatency 3\nend\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
