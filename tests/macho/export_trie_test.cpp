/*
 * Checks lookup and listing of exported symbols against small hand-built tries. A node holds the
 * size of its symbol data, that data (flags, then an address for ordinary symbols), a child count,
 * and for each child an edge string and the child's offset from the start. The shared trie serves
 * most good cases; the broken ones are altered copies of it or short byte lists. findExport
 * follows one name, while listExports covers the whole trie and reports an error text.
 */
#include "host/macho/export_trie.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/macho/macho_format.h"

using host::macho::ExportedSymbol;
using host::macho::findExport;
using host::macho::listExports;

namespace {

// "_f" at 0x10, "_foo" a weak definition at 0x80, "_fx" absolute 0x1234.
const std::vector<uint8_t> trie{
    0x00, 0x01, '_',  'f',  0,    6,                       // 0: root, one edge "_f"
    0x02, 0x00, 0x10, 0x02, 'o',  'o', 0, 17, 'x', 0, 22,  // 6: "_f", edges "oo" and "x"
    0x03, 0x04, 0x80, 0x01, 0x00,                          // 17: "_foo"
    0x03, 0x02, 0xB4, 0x24, 0x00,                          // 22: "_fx"
};

void expectSymbol(std::string_view name, uint64_t flags, uint64_t address) {
    const std::optional<ExportedSymbol> found = findExport(trie, name);
    // The ASSERT leaves this helper before an empty result is dereferenced.
    ASSERT_TRUE(found) << name;
    EXPECT_EQ(found->name, name);
    EXPECT_EQ(found->flags, flags) << name;
    EXPECT_EQ(found->address, address) << name;
}

TEST(ExportTrie, FindsEachSymbolWithItsFlagsAndAddress) {
    expectSymbol("_f", 0, 0x10);
    expectSymbol("_foo", host::macho::kExportWeakDefinition, 0x80);
    // The address bytes 0xB4 0x24 decode as 0x34 + (0x24 << 7) = 0x1234.
    expectSymbol("_fx", host::macho::kExportKindAbsolute, 0x1234);
}

// A name has to end exactly on a node that holds a symbol: "_fo" stops inside the edge "oo", and
// "" stops at the root, which has none.
TEST(ExportTrie, NamesThatOnlyShareAPrefixAreNotFound) {
    for (const char* name : {"", "_", "_fo", "_fooo", "_fxy", "_g", "f"})
        EXPECT_FALSE(findExport(trie, name)) << name;
    EXPECT_FALSE(findExport({}, "_f"));
}

TEST(ExportTrie, ListsEverySymbolInTrieOrder) {
    std::vector<ExportedSymbol> symbols;
    std::string error;
    ASSERT_TRUE(listExports(trie, symbols, error)) << error;
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].name, "_f");
    EXPECT_EQ(symbols[1].name, "_foo");
    EXPECT_EQ(symbols[1].address, 0x80u);
    EXPECT_EQ(symbols[2].name, "_fx");
    EXPECT_EQ(symbols[2].address, 0x1234u);
}

TEST(ExportTrie, ReExportCarriesNoAddress) {
    // "_r" re-exports library 1's "_s".
    const std::vector<uint8_t> reexport{0x00, 0x01, '_', 'r', 0, 6, 0x05, 0x08, 0x01, '_', 's', 0, 0x00};
    const std::optional<ExportedSymbol> found = findExport(reexport, "_r");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->flags, host::macho::kExportReexport);
    EXPECT_EQ(found->address, 0u);
}

struct BrokenTrie {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* lookup;  // a name whose search reaches the damage
};

class BrokenTrieTest : public testing::TestWithParam<BrokenTrie> {};

TEST_P(BrokenTrieTest, IsRefusedAndSearchesEndCleanly) {
    const BrokenTrie& c = GetParam();
    std::vector<ExportedSymbol> symbols;
    std::string error;
    EXPECT_FALSE(listExports(c.bytes, symbols, error));
    EXPECT_NE(error.find("export trie"), std::string::npos) << error;
    EXPECT_FALSE(findExport(c.bytes, c.lookup));
}

// Takes its bytes by value, so the shared trie stays unchanged.
std::vector<uint8_t> with(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// "cutShort" ends inside the node at 17. "childPastEnd" changes the offset of "x" from 22 to 127
// in a 27-byte trie. In "terminalLongerThanSaid" the size 1 covers the flags but not the address.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTrieTest,
    testing::Values(BrokenTrie{"cutShort", std::vector<uint8_t>(trie.begin(), trie.begin() + 20), "_foo"},
                    BrokenTrie{"childPastEnd", with(trie, 16, 0x7F), "_fx"},
                    BrokenTrie{"terminalPastEnd", {0x7F, 0x00}, ""},
                    BrokenTrie{"terminalLongerThanSaid", {0x01, 0x00, 0x80, 0x01, 0x00}, ""},
                    BrokenTrie{"emptyEdge", {0x00, 0x01, 0x00, 0x04, 0x02, 0x00, 0x10, 0x00}, "_a"},
                    BrokenTrie{"childCountPastEnd", {0x00, 0x02, '_', 'a', 0, 0x06}, "_b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportTrie, ACycleIsRefused) {
    // "oo" leads from "_f" back to "_f" itself.
    const std::vector<uint8_t> cycle = with(trie, 13, 6);
    std::vector<ExportedSymbol> symbols;
    std::string error;
    // A walk that kept no record of visited nodes would go round forever here, adding "oo" to the
    // name each time.
    EXPECT_FALSE(listExports(cycle, symbols, error));
    EXPECT_NE(error.find("reached twice"), std::string::npos) << error;
}

}  // namespace
