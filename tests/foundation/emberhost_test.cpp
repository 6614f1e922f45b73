// The command-line tool as a user and the build run it: what it prints for
// a good bundle, and one line and a failing exit for anything else.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "host/json.h"
#include "host/text.h"
#include "tests/foundation/identifiers.h"
#include "tests/support/bundle_path.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/variants.h"

namespace foundation {
namespace {
namespace fs = std::filesystem;

// The result of one finished run, with the two streams kept apart so a test can require that one
// of them is empty.
struct ToolRun {
    // Stays -1 when the run did not exit normally; a real exit code lies between 0 and 255, so it
    // matches no expected value.
    int exitCode = -1;
    std::string out, err;
};

using test_support::fileContents;
using test_support::shellQuoted;

class EmberhostTest : public ::testing::Test {
protected:
    // Runs the tool through the shell with both streams sent to files in the temporary folder,
    // then reads them back. A second run in the same test overwrites the files, but earlier
    // results hold their own copies of the text.
    ToolRun run(const std::vector<std::string>& arguments) {
        std::string command = shellQuoted(EMBERDRIVE_TEST_EMBERHOST);
        // Arguments are quoted one by one, so a path with a space stays a single argument.
        for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
        const fs::path out = temp_.path() / "stdout", err = temp_.path() / "stderr";
        command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
        // Waits for the command to end, so both files are complete when they are read.
        const int status = std::system(command.c_str());
        ToolRun result;
        // The value is a wait status, not an exit code: on Linux, exit code 2 arrives as 512 and
        // has to be unpacked.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = fileContents(out);
        result.err = fileContents(err);
        return result;
    }

    // Googletest builds a new fixture for each test, so tests do not see each other's files.
    test_support::TempFolder temp_;
};

// Counts overlapping matches too, since the search resumes one character after the last match's
// start: "aa" occurs twice in "aaa". An empty part would give the text's length plus one.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each module, mono and stereo, described with its own classes and buses.
class EmberhostDescribeTest : public EmberhostTest, public ::testing::WithParamInterface<test_support::ModuleVariant> {};

TEST_P(EmberhostDescribeTest, ShowsFactoryClassesBusesAndParameters) {
    const test_support::ModuleVariant& v = GetParam();
    const ToolRun result = run({"describe", v.bundle()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    const std::string& out = result.out;
    EXPECT_NE(out.find("\"Tennor\""), std::string::npos);
    // Each class ID in both record forms; the processor's also as the
    // controller it names.
    EXPECT_EQ(occurrences(out, host::identifierHex(v.processorClass)), 2u);
    EXPECT_EQ(occurrences(out, host::identifierHex(v.controllerClass)), 3u);
    // The quotes are part of the search, so a longer name that merely contains this one is not
    // counted.
    EXPECT_EQ(occurrences(out, "\"" + std::string(v.processorName) + "\""), 2u);
    EXPECT_EQ(occurrences(out, "\"" + std::string(v.controllerName) + "\""), 2u);
    EXPECT_EQ(occurrences(out, "\"VST 3.7.12 | Sextant\""), 2u);
    // The closing quote keeps this apart from the longer version text above; without it the count
    // would be 4.
    EXPECT_EQ(occurrences(out, "\"VST 3.7.12\""), 2u);
    // Both audio buses, of the variant's channels and speakers.
    EXPECT_EQ(occurrences(out, "channelCount             " + std::to_string(v.channels) + "\n"), 2u) << out;
    // One match for the input bus and one for the output bus, so a single bus with the wrong
    // speakers fails the count.
    EXPECT_EQ(occurrences(out, v.channels == 1 ? "(M)\n" : "(L R)\n"), 2u) << out;
    // These need only appear somewhere in the output; neither their number nor their order is
    // checked.
    for (const char* part : {"\"Fx|Distortion\"", "\"Input\"", "\"Output\"", "\"Gain\"", "\"Bias\"", "\"1.00\"", "\"0.00\""})
        EXPECT_NE(out.find(part), std::string::npos) << part << " missing from\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Modules, EmberhostDescribeTest, ::testing::ValuesIn(test_support::moduleVariants),
                         test_support::variantName<::testing::TestParamInfo<test_support::ModuleVariant>>);

// With only a bundle the tool prints the JSON; with a second path it writes the same bytes there
// and prints nothing.
TEST_P(EmberhostDescribeTest, ModuleInfoPrintsTheBundlesFileAndWritesItOnRequest) {
    const std::string bundle = GetParam().bundle();
    const ToolRun result = run({"moduleinfo", bundle});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string error;
    EXPECT_TRUE(host::parseJson(result.out, &error)) << error;
    // Compared byte for byte, so even a change in spacing or line ends counts as out of date.
    EXPECT_EQ(result.out, fileContents(fs::path(bundle) / "Contents" / "Resources" / "moduleinfo.json"))
        << "the bundle's moduleinfo.json is out of date";
    const fs::path file = temp_.path() / "moduleinfo.json";
    const ToolRun written = run({"moduleinfo", bundle, file.string()});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(written.out.empty());
    EXPECT_EQ(fileContents(file), result.out);
}

// Anything that is not a loadable module: exit 1, nothing on standard
// output, one line that names the path on standard error.
struct BadBundleCase {
    const char* name;
    // Puts the bad content at the given path, or leaves the path absent; a plain function pointer
    // suffices because the lambdas capture nothing.
    void (*make)(const fs::path& at);
};

void PrintTo(const BadBundleCase& c, std::ostream* out) { *out << c.name; }

// The rows run from no file at all to a real library without the entry point. The truncated file's
// literal is split after its first byte because the E would otherwise be read as another hex
// digit. The last row needs libm at the x86-64 Linux path shown, and the copy throws if it is
// absent.
const BadBundleCase badBundles[] = {
    {"Missing", [](const fs::path&) {}},
    {"EmptyBundleFolder", [](const fs::path& at) { fs::create_directories(at / "Contents" / "Resources"); }},
    {"TextFile", [](const fs::path& at) { std::ofstream(at) << "not a module\n"; }},
    {"TruncatedElf", [](const fs::path& at) { std::ofstream(at, std::ios::binary) << "\x7f" "ELF\x02\x01\x01"; }},
    {"BinaryWithoutFactory",
     [](const fs::path& at) {
         // libm is a genuine shared object that exports no GetPluginFactory.
         fs::copy_file("/lib/x86_64-linux-gnu/libm.so.6", at);
     }},
};

class BadBundleTest : public EmberhostTest, public ::testing::WithParamInterface<BadBundleCase> {};

TEST_P(BadBundleTest, EveryCommandFailsWithOneLine) {
    const fs::path bundle = temp_.path() / "emberdrive.vst3";
    // Made once, so both commands meet the same file or folder.
    GetParam().make(bundle);
    for (const char* command : {"describe", "moduleinfo"}) {
        SCOPED_TRACE(command);
        const ToolRun result = run({command, bundle.string()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.empty()) << result.out;
        // Must stop the test here: for empty text, size() - 1 wraps round to npos, which is also
        // what find returns, and the next check would pass.
        ASSERT_FALSE(result.err.empty());
        // The first newline must be the last character, which rules out both a second line and a
        // missing line end.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
        EXPECT_NE(result.err.find(bundle.string()), std::string::npos) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBundleTest, ::testing::ValuesIn(badBundles),
                         [](const auto& info) { return std::string(info.param.name); });

// Exit code 2 marks wrong arguments, apart from the 1 given for a bad bundle.
TEST_F(EmberhostTest, WrongUsageExitsWithTwo) {
    // The counts on either side of what is accepted: describe takes exactly one path, moduleinfo
    // one or two.
    const std::vector<std::vector<std::string>> usages = {
        {}, {"nonsense"}, {"describe"}, {"describe", "a", "b"}, {"moduleinfo"}, {"moduleinfo", "a", "b", "c"}};
    for (const auto& arguments : usages) {
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(result.err.empty());
    }
}

}  // namespace
}  // namespace foundation
