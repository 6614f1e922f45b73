#include "host/macho/system_imports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every symbol the libSystem stub the macOS build links against offers, to
// either architecture.
std::vector<std::string> stubSymbols() {
    std::ifstream file(EMBERDRIVE_MACOS_SYSTEM_STUB);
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
    EXPECT_FALSE(names.empty()) << EMBERDRIVE_MACOS_SYSTEM_STUB;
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

TEST(SystemImports, UseTheMacosNamesOfTheCLibrary) {
    // The allocating realpath has its own symbol on macOS; the plain name
    // would reach the old non-allocating variant there.
    EXPECT_EQ(host::macho::findSystemImport("_realpath$DARWIN_EXTSN"), reinterpret_cast<void*>(&realpath));
    EXPECT_EQ(host::macho::findSystemImport("_realpath"), nullptr);
    EXPECT_EQ(host::macho::findSystemImport("malloc"), nullptr);
    EXPECT_EQ(host::macho::findSystemImport("_malloc"), reinterpret_cast<void*>(&malloc));
}

}  // namespace
