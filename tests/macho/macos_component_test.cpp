// The macOS Audio Unit as the component registry and a host on macOS find
// it: the bundle's files and Info.plist (the AudioComponents entry hosts
// register it by), the universal binary and each slice's type, linked
// libraries, exports, imports and signature. Skipped when the macOS build
// was not made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/product.h"
#include "host/macho/image_layout.h"
#include "host/macho/macho_format.h"
#include "host/macho/system_imports.h"
#include "macho_test_support.h"
#include "tests/support/bundle_path.h"
#include "tests/support/files.h"

namespace {

using namespace host::macho;
using macho_test::bigEndian;
using macho_test::bundleBinary;
namespace fs = std::filesystem;

constexpr const char* kCoreFoundation = "/System/Library/Frameworks/CoreFoundation.framework/Versions/A/CoreFoundation";
constexpr const char* kAudioToolbox = "/System/Library/Frameworks/AudioToolbox.framework/Versions/A/AudioToolbox";

std::string componentPath() { return test_support::macosComponentPath(); }

bool componentBuilt() {
    const std::string component = componentPath();
    return !component.empty() && fs::exists(bundleBinary(component));
}

// The names a framework stub (cmake/macos/*.tbd) says its library exports.
std::set<std::string> stubSymbols(const std::string& stub) {
    const std::string text = test_support::fileContents(fs::path(EMBERDRIVE_MACOS_STUBS) / stub);
    std::set<std::string> names;
    const std::regex name("[\\[ ,]'?(_[A-Za-z_][A-Za-z0-9_$]*)'?");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

// The text of the value element right after <key>key</key>, and the element's name.
std::pair<std::string, std::string> plistValue(const std::string& plist, const std::string& key) {
    const std::regex entry("<key>" + key + "</key>\\s*<(string|integer|true|false)\\s*/?>(?:([^<]*)</\\1>)?");
    std::smatch match;
    if (!std::regex_search(plist, match, entry)) return {};
    return {match[1].str(), match[2].str()};
}

class MacosComponentTest : public testing::Test {
protected:
    void SetUp() override {
        if (!componentBuilt()) GTEST_SKIP() << "the macOS Audio Unit was not built";
        contents = fs::path(componentPath()) / "Contents";
        plist = test_support::fileContents(contents / "Info.plist");
        // The one AudioComponents entry: everything from its dict to the array's end.
        const size_t start = plist.find("<key>AudioComponents</key>");
        ASSERT_NE(start, std::string::npos) << "no AudioComponents";
        const size_t dict = plist.find("<dict>", start), end = plist.find("</dict>", start);
        ASSERT_LT(dict, end);
        component = plist.substr(dict, end - dict);
        outside = plist.substr(0, start) + plist.substr(end);
    }

    fs::path contents;
    std::string plist, component, outside;
};

TEST_F(MacosComponentTest, HasTheFilesTheRegistryReads) {
    EXPECT_TRUE(fs::is_regular_file(contents / "MacOS" / "emberdrive"));
    EXPECT_EQ(test_support::fileContents(contents / "PkgInfo"), "BNDL????");
    EXPECT_EQ(std::count(plist.begin(), plist.end(), '\0'), 0);
    EXPECT_EQ(plist.find("@"), std::string::npos) << "a template variable left unset";
}

TEST_F(MacosComponentTest, PlistCarriesTheBundleKeys) {
    for (auto [key, value] :
         {std::pair{"CFBundleExecutable", "emberdrive"}, std::pair{"CFBundleIdentifier", "com.tennor.emberdrive.component"},
          std::pair{"CFBundlePackageType", "BNDL"}, std::pair{"CFBundleInfoDictionaryVersion", "6.0"},
          std::pair{"CFBundleShortVersionString", "1.3.0.1"}, std::pair{"CFBundleVersion", "1.3.0.1"},
          std::pair{"LSMinimumSystemVersion", "10.13"}, std::pair{"arm64", "11.0"}, std::pair{"x86_64", "10.13"}}) {
        EXPECT_EQ(plistValue(outside, key), (std::pair<std::string, std::string>{"string", value})) << key;
    }
}

// Type, subtype and manufacturer are the identity hosts store in sessions;
// the version is the bundle's 1.3.0 as 0xMMMMmmbb, and auval's first phase
// wants an upper-case letter in the manufacturer code.
TEST_F(MacosComponentTest, RegistersOneEffectByItsFixedIdentity) {
    EXPECT_EQ(plist.find("<dict>", plist.find("<dict>", plist.find("<key>AudioComponents</key>")) + 1),
              plist.find("<dict>", plist.find("</array>", plist.find("<key>AudioComponents</key>"))))
        << "more than one component";
    using Value = std::pair<std::string, std::string>;
    const std::vector<std::pair<std::string, Value>> table = {
        {"type", {"string", "aufx"}},
        {"subtype", {"string", "Embr"}},
        {"manufacturer", {"string", "Tnnr"}},
        {"name", {"string", "Tennor: " EMBERDRIVE_PRODUCT_NAME}},
        {"version", {"integer", std::to_string(0x00010300)}},
        {"factoryFunction", {"string", "emberdriveAudioUnitFactory"}},
        {"sandboxSafe", {"true", ""}},
    };
    for (const auto& [key, value] : table) EXPECT_EQ(plistValue(component, key), value) << key;
    const std::regex tags("<key>tags</key>\\s*<array>\\s*<string>Effects</string>\\s*<string>Distortion</string>\\s*</array>");
    EXPECT_TRUE(std::regex_search(component, tags));
}

TEST_F(MacosComponentTest, IsUniversalWithAnX86_64AndAnArm64Slice) {
    macho_test::expectUniversalX86_64AndArm64(macho_test::readBytes(bundleBinary(componentPath())));
}

struct Slice {
    const char* name;
    uint32_t cpuType;
    uint32_t oldestMacos;  // as Mach-O stores a version: 0xXXXXYYZZ
};

// One slice, read from its load commands and, for its exports and binds,
// by llvm-objdump: the loader's own reader takes only images it can run.
class MacosComponentSliceTest : public testing::TestWithParam<Slice> {
protected:
    void SetUp() override {
        if (!componentBuilt()) GTEST_SKIP() << "the macOS Audio Unit was not built";
        image = macho_test::sliceOf(macho_test::readBytes(bundleBinary(componentPath())), GetParam().cpuType);
        ASSERT_GE(image.size(), sizeof(MachHeader64));
        std::memcpy(&header, image.data(), sizeof header);
    }

    // The install names of the linked libraries, in ordinal order.
    std::vector<std::string> libraries() const {
        std::vector<std::string> names;
        for (auto [command, at] : macho_test::loadCommands(image)) {
            if (command != kLcLoadDylib) continue;
            uint32_t nameOffset;
            std::memcpy(&nameOffset, &image.at(at + 8), sizeof nameOffset);
            names.emplace_back(reinterpret_cast<const char*>(&image.at(at + nameOffset)));
        }
        return names;
    }

    macho_test::Dump dump() const {
        if (macho_test::objdumpPath().empty()) return {};
        return macho_test::objdump(bundleBinary(componentPath()), GetParam().cpuType);
    }

    std::vector<uint8_t> image;
    MachHeader64 header{};
};

TEST_P(MacosComponentSliceTest, IsABundleLinkingTheSystemLibraryAndTheTwoFrameworks) {
    EXPECT_EQ(header.fileType, kFileBundle);
    std::vector<std::string> linked = libraries();
    std::sort(linked.begin(), linked.end());
    EXPECT_EQ(linked, (std::vector<std::string>{kAudioToolbox, kCoreFoundation, kSystemLibrary}));
}

TEST_P(MacosComponentSliceTest, RunsFromItsOldestMacos) {
    uint32_t oldest = 0;
    for (auto [command, at] : macho_test::loadCommands(image)) {
        if (command == kLcVersionMinMacosx) std::memcpy(&oldest, &image.at(at + 8), sizeof oldest);
        if (command == kLcBuildVersion) std::memcpy(&oldest, &image.at(at + 12), sizeof oldest);
    }
    EXPECT_EQ(oldest, GetParam().oldestMacos);
}

TEST_P(MacosComponentSliceTest, ExportsExactlyTheFactoryThePlistNames) {
    if (macho_test::objdumpPath().empty()) GTEST_SKIP() << "llvm-objdump is not installed";
    const macho_test::Dump tables = dump();
    ASSERT_EQ(tables.exports.size(), 1u);
    EXPECT_EQ(tables.exports[0].first, "_emberdriveAudioUnitFactory");
}

// Every import is bound, two-level, to the library that has it: the C
// library's to names the loader provides, the frameworks' to names their
// stubs list. None is weak, none looked up flat.
TEST_P(MacosComponentSliceTest, ImportsOnlyFromTheSystemLibraryAndTheTwoFrameworks) {
    if (macho_test::objdumpPath().empty()) GTEST_SKIP() << "llvm-objdump is not installed";
    const macho_test::Dump tables = dump();
    EXPECT_TRUE(tables.weakBinds.empty());
    const std::map<std::string, std::set<std::string>> frameworks = {
        {"CoreFoundation", stubSymbols("CoreFoundation.tbd")}, {"AudioToolbox", stubSymbols("AudioToolbox.tbd")}};
    std::vector<macho_test::DumpedFixup> binds = tables.binds;
    binds.insert(binds.end(), tables.lazyBinds.begin(), tables.lazyBinds.end());
    std::set<std::string> used;
    for (const macho_test::DumpedFixup& bind : binds) {
        used.insert(bind.library);
        if (bind.library == "libSystem")
            EXPECT_TRUE(findSystemImport(bind.symbol)) << bind.symbol;
        else if (frameworks.count(bind.library))
            EXPECT_TRUE(frameworks.at(bind.library).count(bind.symbol)) << bind.symbol << " from " << bind.library;
        else
            ADD_FAILURE() << bind.symbol << " from " << bind.library;
    }
    // The state needs CoreFoundation, a connected input AudioToolbox's AudioUnitRender.
    EXPECT_EQ(used, (std::set<std::string>{"AudioToolbox", "CoreFoundation", "libSystem"}));
}

INSTANTIATE_TEST_SUITE_P(Slices, MacosComponentSliceTest,
                         testing::Values(Slice{"x86_64", kCpuTypeX86_64, 0x000A0D00},
                                         Slice{"arm64", kCpuTypeArm64, 0x000B0000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacosComponentArm64Slice, IsSignedAdHocByTheLinkerOverEveryPage) {
    if (!componentBuilt()) GTEST_SKIP() << "the macOS Audio Unit was not built";
    const std::vector<uint8_t> image =
        macho_test::sliceOf(macho_test::readBytes(bundleBinary(componentPath())), kCpuTypeArm64);
    macho_test::expectLinkerAdHocSignature(image, "emberdrive");
}

}  // namespace
