// The macOS builds of the modules, mono and stereo, as a host on macOS finds
// them: each bundle's files, the universal binary and each of its slices'
// type, exports, imports and signature, and the slice of this process run
// through the Mach-O loader. Skipped when the macOS build was not made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/macho/export_trie.h"
#include "host/macho/fixups.h"
#include "host/macho/image_layout.h"
#include "host/macho/macho_format.h"
#include "host/macho/macho_loader.h"
#include "host/macho/system_imports.h"
#include "macho_test_support.h"
#include "tests/support/bundle_path.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "abi/abi.h"

namespace {

using namespace host::macho;
using macho_test::bigEndian;
using macho_test::bundleBinary;
using macho_test::loadCommands;
namespace fs = std::filesystem;

// The two macOS bundles, each executable named as its bundle.
struct MacosBundle {
    const char* name;
    // A function rather than a string, so the path is looked up when a test runs, not while the
    // table below is initialised.
    std::string (*path)();
    const char* executable;
    const char* identifier;  // CFBundleIdentifier
};

// Feeds both parameterized suites, so a bundle added here gets every bundle test and every slice
// test. The names end up in test names, where gtest accepts only letters, digits and underscores.
const MacosBundle macosBundles[] = {
    {"Mono", test_support::macosBundlePath, "emberdrive", "com.tennor.emberdrive"},
    {"Stereo", test_support::macosStereoBundlePath, "emberdrive-stereo", "com.tennor.emberdrive.stereo"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing test would print the parameter as raw bytes.
void PrintTo(const MacosBundle& b, std::ostream* out) { *out << b.name; }

// The executable of a bundle, or empty when the macOS build was not made.
std::string builtBinary(const MacosBundle& b) {
    const std::string bundle = b.path();
    return bundle.empty() || !fs::exists(bundleBinary(bundle, b.executable)) ? std::string()
                                                                               : bundleBinary(bundle, b.executable);
}

// A macOS bundle, whose executable is a universal file.
class MacosBundleTest : public testing::TestWithParam<MacosBundle> {
protected:
    // A skip in SetUp keeps the test body from running, so the bodies can rely on `file` having
    // been read.
    void SetUp() override {
        bundle = GetParam().path();
        binary = builtBinary(GetParam());
        if (binary.empty()) GTEST_SKIP() << "the macOS module was not built";
        file = macho_test::readBytes(binary);
    }

    std::string bundle, binary;
    std::vector<uint8_t> file;
};

TEST_P(MacosBundleTest, HasTheFilesAMacHostReads) {
    const fs::path contents = fs::path(bundle) / "Contents";
    EXPECT_TRUE(fs::is_directory(contents / "Resources"));
    // The whole content is compared, so even a trailing newline fails.
    EXPECT_EQ(test_support::fileContents(contents / "PkgInfo"), "BNDL????");
    const std::string plist = test_support::fileContents(contents / "Info.plist");
    for (auto [key, value] :
         {std::pair{"CFBundleExecutable", GetParam().executable}, std::pair{"CFBundleIdentifier", GetParam().identifier},
          std::pair{"CFBundlePackageType", "BNDL"}, std::pair{"CFBundleSignature", "????"},
          std::pair{"CFBundleShortVersionString", "1.3.0.1"}, std::pair{"CFBundleVersion", "1.3.0.1"},
          std::pair{"LSMinimumSystemVersion", "10.13"}, std::pair{"arm64", "11.0"}, std::pair{"x86_64", "10.13"}}) {
        // Matches the key, optional whitespace and the string element right after it, capturing
        // the text up to the next tag. Nesting is ignored, which is how the per-processor keys
        // arm64 and x86_64 are found too. The key goes in unescaped, so it must contain no regex
        // operators.
        const std::regex entry("<key>" + std::string(key) + "</key>\\s*<string>([^<]*)</string>");
        std::smatch match;
        // Fatal, because match[1] means nothing without a match.
        ASSERT_TRUE(std::regex_search(plist, match, entry)) << key;
        EXPECT_EQ(match[1].str(), value) << key;
    }
}

TEST_P(MacosBundleTest, IsUniversalWithAnX86_64AndAnArm64Slice) { macho_test::expectUniversalX86_64AndArm64(file); }

// One slice of the universal file, read as a Mach-O image for its processor.
struct Slice {
    const char* name;
    uint32_t cpuType;
    uint32_t oldestMacos;  // as Mach-O stores a version: 0xXXXXYYZZ
};

class MacosSliceTest : public testing::TestWithParam<std::tuple<Slice, MacosBundle>> {
protected:
    void SetUp() override {
        const std::string binary = builtBinary(std::get<1>(GetParam()));
        if (binary.empty()) GTEST_SKIP() << "the macOS module was not built";
        image = macho_test::sliceOf(macho_test::readBytes(binary), slice().cpuType);
        std::string error;
        // The CPU type is passed explicitly, so the slice this process cannot run is laid out as
        // well. A fatal failure here also stops the test body.
        ASSERT_TRUE(readImageLayout(image, layout, error, slice().cpuType)) << error;
    }

    const Slice& slice() const { return std::get<0>(GetParam()); }

    // A view into `image`, valid as long as the fixture. Offsets count from the slice's own
    // header, which is why `image` holds the slice and not the universal file. subspan checks
    // nothing, so the range must lie inside the image.
    std::span<const uint8_t> bytes(FileRange range) const {
        return std::span<const uint8_t>(image).subspan(range.offset, range.size);
    }

    std::vector<uint8_t> image;
    ImageLayout layout;
};

TEST_P(MacosSliceTest, IsABundleLinkingOnlyTheSystemLibrary) {
    EXPECT_EQ(layout.fileType, kFileBundle);
    // Exactly one library, so its ordinal is 1; the import test below relies on that.
    EXPECT_EQ(layout.libraries, std::vector<std::string>{kSystemLibrary});
}

TEST_P(MacosSliceTest, RunsFromItsOldestMacos) {
    // Stays 0 when neither command is present, which then fails the comparison at the end.
    uint32_t oldest = 0;
    for (auto [command, at] : loadCommands(image)) {
        // LC_VERSION_MIN_MACOSX holds the version first, LC_BUILD_VERSION after the platform (1, macOS).
        if (command == kLcVersionMinMacosx) std::memcpy(&oldest, &image.at(at + 8), sizeof oldest);
        // Both commands open with two 4-byte words, type and size, so the payload starts at 8;
        // here the platform takes that word and pushes the version to 12.
        if (command == kLcBuildVersion) {
            uint32_t platform;
            std::memcpy(&platform, &image.at(at + 8), sizeof platform);
            EXPECT_EQ(platform, 1u);
            std::memcpy(&oldest, &image.at(at + 12), sizeof oldest);
        }
    }
    EXPECT_EQ(oldest, slice().oldestMacos);
}

TEST_P(MacosSliceTest, ExportsExactlyTheFourEntryPoints) {
    std::vector<ExportedSymbol> symbols;
    std::string error;
    ASSERT_TRUE(listExports(bytes(layout.exportTrie), symbols, error)) << error;
    std::vector<std::string> names;
    for (const ExportedSymbol& symbol : symbols) {
        names.push_back(symbol.name);
        EXPECT_EQ(symbol.flags, kExportKindRegular) << symbol.name;
    }
    // Sorted so that the order of the trie does not matter; in ASCII, capitals come before small
    // letters. The leading underscore belongs to the Mach-O symbol, while LoadedModule asks for
    // the C name without it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_GetPluginFactory", "_TCharToD", "_bundleEntry", "_bundleExit"}));
}

TEST_P(MacosSliceTest, ImportsOnlyWhatTheLoaderProvidesFromTheSystemLibrary) {
    std::vector<Bind> binds;
    std::string error;
    ASSERT_TRUE(decodeBinds(bytes(layout.bind), BindTable::regular, layout.segments, binds, error)) << error;
    ASSERT_TRUE(decodeBinds(bytes(layout.lazyBind), BindTable::lazy, layout.segments, binds, error)) << error;
    // Kept apart from the other binds because this list has to be empty, while theirs must not be.
    std::vector<Bind> weak;
    ASSERT_TRUE(decodeBinds(bytes(layout.weakBind), BindTable::weak, layout.segments, weak, error)) << error;
    EXPECT_TRUE(weak.empty());
    // Without this, an empty list would pass the loop below without checking anything.
    EXPECT_FALSE(binds.empty());
    for (const Bind& bind : binds) {
        // Library ordinals count from 1 in load command order, so 1 is the system library, the
        // only one linked.
        EXPECT_EQ(bind.library, 1) << bind.symbol;
        EXPECT_TRUE(findSystemImport(bind.symbol)) << bind.symbol;
    }
}

// Two slices times two bundles run each slice test four times. The versions unpack as 0x000A = 10
// and 0x0D = 13 for 10.13, and 0x000B = 11 for 11.0, the same minimums the Info.plist test
// expects.
INSTANTIATE_TEST_SUITE_P(Slices, MacosSliceTest,
                         testing::Combine(testing::Values(Slice{"x86_64", kCpuTypeX86_64, 0x000A0D00},
                                                          Slice{"arm64", kCpuTypeArm64, 0x000B0000}),
                                          testing::ValuesIn(macosBundles)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// macOS runs arm64 code only when it is signed (macho_test_support.h).
TEST_P(MacosBundleTest, Arm64SliceIsSignedAdHocByTheLinkerOverEveryPage) {
    // The signature's identifier is the executable's name, not the CFBundleIdentifier.
    macho_test::expectLinkerAdHocSignature(macho_test::sliceOf(file, kCpuTypeArm64), GetParam().executable);
}

// Calls through the loaded module, by its C names.
struct LoadedModule {
    explicit LoadedModule(const std::string& binary) {
        std::string error;
        library = host::openMachO(binary, &error);
        // EXPECT, since the fatal ASSERT returns from the function and cannot be used in a
        // constructor. After a failed load `library` is null, function() returns null for each
        // name, and the tests stop at their own check of the pointers.
        EXPECT_TRUE(library) << error;
    }
    template <class Signature>
    Signature* function(const char* name) {
        // Nothing checks the cast: Signature has to match the exported C function exactly.
        return library ? reinterpret_cast<Signature*>(library->symbol(name)) : nullptr;
    }
    // Owns the loaded module, so pointers from function() should not be used after this object is
    // gone.
    std::unique_ptr<host::Library> library;
};

TEST_P(MacosBundleTest, RunsThroughTheLoader) {
    LoadedModule module(binary);
    auto getPluginFactory = module.function<IPluginFactory*()>("GetPluginFactory");
    auto bundleEntry = module.function<bool(void*)>("bundleEntry");
    auto bundleExit = module.function<bool()>("bundleExit");
    ASSERT_TRUE(getPluginFactory && bundleEntry && bundleExit);

    ASSERT_TRUE(bundleEntry(nullptr));
    IPluginFactory* factory = getPluginFactory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->vtbl->countClasses(factory), 2);
    PFactoryInfo info{};
    EXPECT_EQ(factory->vtbl->getFactoryInfo(factory, &info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tennor");
    EXPECT_FALSE(bundleExit());  // the last exit

    double value = 0;
    // -2.5 is exact in binary, so it can be compared without a tolerance; starting from 0 shows
    // that the call really wrote the result.
    module.function<void(const char16_t*, double*)>("TCharToD")(u"-2.5", &value);
    EXPECT_EQ(value, -2.5);
}

TEST(MacosProbeBundle, EntryFindsTheBundleFoldersThroughALink) {
    const std::string probe = test_support::macosProbeBundlePath();
    if (probe.empty() || !fs::exists(bundleBinary(probe)))
        GTEST_SKIP() << "the macOS test build of the module was not built";
    test_support::TempFolder scratch;
    const fs::path link = scratch.path() / "linked.vst3";
    // The target is made absolute because a relative one would be resolved from the scratch
    // folder, not from the working directory.
    fs::create_directory_symlink(fs::absolute(probe), link);

    LoadedModule module(bundleBinary(link.string()));
    auto bundleEntry = module.function<bool(void*)>("bundleEntry");
    auto bundleExit = module.function<bool()>("bundleExit");
    auto refs = module.function<int32_t()>("emberdriveProbeRefs");
    auto bindir = module.function<const char*()>("emberdriveProbeBindir");
    auto datadir = module.function<const char*()>("emberdriveProbeDatadir");
    ASSERT_TRUE(bundleEntry && bundleExit && refs && bindir && datadir);

    ASSERT_TRUE(bundleEntry(nullptr));
    // canonical() resolves links, so the entry has to report the real bundle's folders although
    // the module was opened through the link.
    const fs::path contents = fs::canonical(probe) / "Contents";
    // Checked first, because building a std::string from a null pointer is undefined.
    ASSERT_TRUE(bindir() && datadir());
    EXPECT_EQ(std::string(bindir()), (contents / "MacOS").string());
    EXPECT_EQ(std::string(datadir()), (contents / "Resources").string());
    // A second entry raises the count to 2. The first exit leaves 1 and returns true, the second
    // leaves 0 and returns false, and after that the folder is null again.
    EXPECT_TRUE(bundleEntry(nullptr));
    EXPECT_EQ(refs(), 2);
    EXPECT_TRUE(bundleExit());
    EXPECT_FALSE(bundleExit());
    EXPECT_EQ(refs(), 0);
    EXPECT_EQ(bindir(), nullptr);
}

// Names each run after its bundle, as in RunsThroughTheLoader/Stereo.
INSTANTIATE_TEST_SUITE_P(Bundles, MacosBundleTest, testing::ValuesIn(macosBundles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
