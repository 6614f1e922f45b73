// The loader's reading of the rebase, bind and export tables, compared with
// llvm-objdump's on the fixture and on the macOS builds of the module, in
// the slice this process runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/macho/export_trie.h"
#include "host/macho/fixups.h"
#include "host/macho/image_layout.h"
#include "host/macho/macho_format.h"
#include "host/macho/universal.h"
#include "macho_test_support.h"
#include "tests/support/bundle_path.h"

namespace {

using namespace host::macho;
using macho_test::bundleBinary;
using macho_test::DumpedFixup;

struct Subject {
    const char* name;
    std::string (*path)();
};

class ObjdumpAgreementTest : public testing::TestWithParam<Subject> {
protected:
    void SetUp() override {
        path = GetParam().path();
        if (macho_test::objdumpPath().empty()) GTEST_SKIP() << "llvm-objdump is not installed";
        if (path.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << GetParam().name << " was not built";
        file = macho_test::processImage(path);
        std::string error;
        ASSERT_TRUE(readImageLayout(file, layout, error)) << error;
        dump = macho_test::objdump(path, host::macho::kProcessCpuType);
    }

    std::span<const uint8_t> bytes(FileRange range) const {
        return std::span<const uint8_t>(file).subspan(range.offset, range.size);
    }

    DumpedFixup row(const Slot& slot) const {
        return {layout.segments[slot.segment].name, layout.segments[slot.segment].vmAddress + slot.offset, "", "",
                0};
    }

    // objdump's short name of the library a bind comes from.
    std::string libraryName(int64_t ordinal) const {
        if (ordinal == kBindSpecialDylibFlatLookup) return "flat-namespace";
        if (ordinal == kBindSpecialDylibSelf) return "this-image";
        if (ordinal > 0 && layout.libraries.at(size_t(ordinal - 1)) == kSystemLibrary) return "libSystem";
        return "?";
    }

    std::vector<DumpedFixup> binds(FileRange range, BindTable table) const {
        std::vector<Bind> decoded;
        std::string error;
        EXPECT_TRUE(decodeBinds(bytes(range), table, layout.segments, decoded, error)) << error;
        std::vector<DumpedFixup> rows;
        for (const Bind& bind : decoded) {
            DumpedFixup r = row(bind.slot);
            r.library = table == BindTable::weak ? "" : libraryName(bind.library);
            r.symbol = bind.symbol;
            r.addend = bind.addend;
            rows.push_back(r);
        }
        return rows;
    }

    std::string path;
    std::vector<uint8_t> file;
    ImageLayout layout;
    macho_test::Dump dump;
};

TEST_P(ObjdumpAgreementTest, Rebases) {
    std::vector<Slot> slots;
    std::string error;
    ASSERT_TRUE(decodeRebases(bytes(layout.rebase), layout.segments, slots, error)) << error;
    std::vector<DumpedFixup> rows;
    for (const Slot& slot : slots) rows.push_back(row(slot));
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(rows, dump.rebases);
}

TEST_P(ObjdumpAgreementTest, Binds) {
    EXPECT_EQ(binds(layout.bind, BindTable::regular), dump.binds);
    EXPECT_EQ(binds(layout.lazyBind, BindTable::lazy), dump.lazyBinds);
    EXPECT_EQ(binds(layout.weakBind, BindTable::weak), dump.weakBinds);
}

TEST_P(ObjdumpAgreementTest, Exports) {
    std::vector<ExportedSymbol> symbols;
    std::string error;
    ASSERT_TRUE(listExports(bytes(layout.exportTrie), symbols, error)) << error;
    std::vector<std::pair<std::string, uint64_t>> ours;
    for (const ExportedSymbol& symbol : symbols) ours.emplace_back(symbol.name, symbol.address);
    auto theirs = dump.exports;
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(ours, theirs);
}

INSTANTIATE_TEST_SUITE_P(Binaries, ObjdumpAgreementTest,
                         testing::Values(Subject{"fixture", macho_test::fixturePath},
                                         Subject{"module",
                                                 [] { return bundleBinary(test_support::macosBundlePath()); }},
                                         Subject{"probeModule",
                                                 [] { return bundleBinary(test_support::macosProbeBundlePath()); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
