#include "host/macho/system_imports.h"

#include "host/macho/audio_toolbox.h"
#include "host/macho/core_foundation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every symbol a library stub the macOS build links against offers, to
// either architecture.
std::vector<std::string> stubSymbols(const char* path = EMBERDRIVE_MACOS_SYSTEM_STUB) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string stub = text.str();
    const std::regex list(R"(symbols:\s*\[([^\]]*)\])");
    const std::regex name(R"('?([A-Za-z_$][A-Za-z0-9_$]*)'?)");
    std::vector<std::string> names;
    for (auto lists = std::sregex_iterator(stub.begin(), stub.end(), list); lists != std::sregex_iterator();
         ++lists) {
        const std::string body = (*lists)[1].str();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), name); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1].str());
    }
    EXPECT_FALSE(names.empty()) << path;
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SystemImports, BindEverySymbolTheStubOffersAndNoOther) {
    std::vector<std::string> provided;
    for (const auto& entry : host::macho::systemImports()) {
        EXPECT_TRUE(entry.address) << entry.name;
        provided.emplace_back(entry.name);
    }
    std::sort(provided.begin(), provided.end());
    const std::vector<std::string> offered = stubSymbols();
    EXPECT_EQ(offered.size(), 16u);
    EXPECT_EQ(provided, offered);
}

// The frameworks' stand-ins offer what their stubs let the Audio Unit link,
// and no other: each symbol answered under the framework's install name.
TEST(SystemImports, FrameworkStandInsBindEverySymbolTheirStubOffersAndNoOther) {
    struct Framework {
        std::span<const host::macho::SystemImport> imports;
        const char* stub;
        std::string_view installName;
    };
    for (const Framework& framework :
         {Framework{host::macho::coreFoundationImports(), EMBERDRIVE_MACOS_CORE_FOUNDATION_STUB,
                    host::macho::kCoreFoundationLibrary},
          Framework{host::macho::audioToolboxImports(), EMBERDRIVE_MACOS_AUDIO_TOOLBOX_STUB,
                    host::macho::kAudioToolboxLibrary}}) {
        SCOPED_TRACE(framework.stub);
        std::vector<std::string> provided;
        for (const auto& entry : framework.imports) {
            EXPECT_TRUE(entry.address) << entry.name;
            EXPECT_EQ(host::macho::findImport(framework.installName, entry.name), entry.address) << entry.name;
            provided.emplace_back(entry.name);
        }
        std::sort(provided.begin(), provided.end());
        EXPECT_EQ(provided, stubSymbols(framework.stub));
    }
}

TEST(SystemImports, UseTheMacosNamesOfTheCLibrary) {
    // The allocating realpath has its own symbol on macOS; the plain name
    // would reach the old non-allocating variant there.
    EXPECT_EQ(host::macho::findSystemImport("_realpath$DARWIN_EXTSN"), reinterpret_cast<void*>(&realpath));
    EXPECT_EQ(host::macho::findSystemImport("_realpath"), nullptr);
    EXPECT_EQ(host::macho::findSystemImport("malloc"), nullptr);
    EXPECT_EQ(host::macho::findSystemImport("_malloc"), reinterpret_cast<void*>(&malloc));
}

}  // namespace
