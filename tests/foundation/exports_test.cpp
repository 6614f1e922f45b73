// What the Linux binaries show the dynamic loader: exactly the entry points
// a host calls, and no library beyond the C and math libraries; the mono
// and the stereo module alike.

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "host/bundle.h"
#include "tests/support/bundle_path.h"
#include "tests/support/variants.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

// A failed lookup is recorded with its reason but does not end the calling test.
std::string binaryOf(const std::string& bundle) {
    host::BundleLocation location;
    std::string error;
    EXPECT_TRUE(host::locateBundle(bundle, &location, &error)) << error;
    return location.binaryPath;
}

// Runs a command and answers its standard output; fails the test when the
// command cannot run or exits with an error.
std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return text;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    // pclose waits for the command and returns its wait status, which is 0 only after a normal
    // exit with code 0.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

// Reads nm lines of the form "address type name", such as "0000000000001139 T ModuleEntry", and
// keeps the third field. Lines with fewer fields are skipped.
std::set<std::string> definedDynamicSymbols(const std::string& binary) {
    std::set<std::string> names;
    std::istringstream lines(output(std::string(EMBERDRIVE_TEST_NM) + " -D --defined-only '" + binary + "'"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    return names;
}

std::set<std::string> neededLibraries(const std::string& binary) {
    std::set<std::string> names;
    std::istringstream lines(output(std::string(EMBERDRIVE_TEST_READELF) + " -d '" + binary + "'"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(NEEDED)") == std::string::npos) continue;
        const size_t open = line.find('['), close = line.find(']');
        // Keeps what stands between the brackets. For "[libm.so.6]" with open at 0 and close at
        // 10, that is 9 characters from position 1.
        if (open != std::string::npos && close > open) names.insert(line.substr(open + 1, close - open - 1));
    }
    return names;
}

const std::set<std::string> hostEntryPoints = {"GetPluginFactory", "ModuleEntry", "ModuleExit", "TCharToD"};

TEST(Exports, EachModuleExportsExactlyTheHostEntryPoints) {
    for (const test_support::ModuleVariant& v : test_support::moduleVariants)
        EXPECT_EQ(definedDynamicSymbols(binaryOf(v.bundle())), hostEntryPoints) << v.name;
}

// Starts from the same four names, so a change to the host entry points reaches this test by
// itself.
TEST(Exports, TheProbeBuildAddsOnlyItsThreeProbes) {
    std::set<std::string> expected = hostEntryPoints;
    expected.insert({"emberdriveProbeRefs", "emberdriveProbeBindir", "emberdriveProbeDatadir"});
    EXPECT_EQ(definedDynamicSymbols(binaryOf(test_support::probeBundlePath())), expected);
}

TEST(Exports, EachModuleNeedsNoLibraryBeyondTheCAndMathLibraries) {
    for (const test_support::ModuleVariant& v : test_support::moduleVariants) {
        SCOPED_TRACE(v.name);
        const std::set<std::string> needed = neededLibraries(binaryOf(v.bundle()));
        EXPECT_FALSE(needed.empty()) << "readelf listed no NEEDED entry at all";
        for (const std::string& library : needed)
            EXPECT_TRUE(library == "libc.so.6" || library == "libm.so.6") << "needs " << library;
    }
}

// The CLAP library leaves the binary through clap_entry alone, and reaches
// only the C and math libraries.
TEST(Exports, TheClapModuleExportsOnlyItsEntry) {
    EXPECT_EQ(definedDynamicSymbols(EMBERDRIVE_TEST_CLAP), std::set<std::string>{"clap_entry"});
    const std::set<std::string> needed = neededLibraries(EMBERDRIVE_TEST_CLAP);
    EXPECT_FALSE(needed.empty()) << "readelf listed no NEEDED entry at all";
    for (const std::string& library : needed)
        EXPECT_TRUE(library == "libc.so.6" || library == "libm.so.6") << "needs " << library;
}

// Of those, it calls for memory, the parameter mapping and the spin lock's
// yield, and nothing else; on aarch64 the compiler also copies and clears
// the main thread's records (descriptions, a new instance) with memcpy and
// memset.
TEST(Exports, TheClapModuleCallsOnlyItsFewCFunctions) {
    if (EMBERDRIVE_TEST_MODULE_SANITIZED) GTEST_SKIP() << "a sanitized module also calls its sanitizers' runtimes";
    std::istringstream lines(output(std::string(EMBERDRIVE_TEST_NM) + " -D --undefined-only '" EMBERDRIVE_TEST_CLAP "'"));
    const std::set<std::string> allowed = {"malloc", "free", "exp", "log", "sched_yield", "memcpy", "memset"};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string type, name;
        if (!(fields >> type >> name) || type != "U") continue;
        EXPECT_TRUE(allowed.count(name.substr(0, name.find('@')))) << "reaches for " << name;
    }
}

// The size in bytes of a section of the binary, 0 when it has none.
unsigned long sectionSize(const std::string& binary, const std::string& section) {
    std::istringstream lines(output(std::string(EMBERDRIVE_TEST_READELF) + " -S -W '" + binary + "'"));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" " + section + " ");
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + section.size() + 2));
        std::string type, address, offset, size;
        if (fields >> type >> address >> offset >> size) return std::stoul(size, nullptr, 16);
    }
    return 0;
}

// The C runtime's start files put one entry of their own into .init_array;
// anything more runs code of the module's (or the CLAP library's) at load
// time: a static
// constructor, or a library helper's set-up linked in with it (GCC's aarch64
// atomics pick their instructions that way unless told not to).
TEST(Exports, NothingRunsAtLoadBeyondTheCRuntimesOwnEntry) {
    if (EMBERDRIVE_TEST_MODULE_SANITIZED) GTEST_SKIP() << "a sanitized module registers its sanitizers at load";
    const std::string binaries[] = {binaryOf(test_support::bundlePath()), binaryOf(test_support::stereoBundlePath()),
                                    binaryOf(test_support::probeBundlePath()), EMBERDRIVE_TEST_CLAP};
    for (const std::string& binary : binaries) {
        EXPECT_LE(sectionSize(binary, ".init_array"), sizeof(void*)) << binary;
        EXPECT_EQ(sectionSize(binary, ".ctors"), 0u) << binary;
    }
}

}  // namespace
}  // namespace foundation
