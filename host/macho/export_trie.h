#pragma once
// Reads the export trie, the prefix tree in which a Mach-O image lists the
// symbols it defines for others.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host::macho {

struct ExportedSymbol {
    std::string name;      // the Mach-O name, with its leading underscore
    uint64_t flags = 0;    // kExportKind* and the other kExport* bits
    uint64_t address = 0;  // from the image's Mach-O header; the value itself for an absolute symbol
};

// Looks `name` up; nullopt when the trie does not export it or is malformed on
// the way to it.
std::optional<ExportedSymbol> findExport(std::span<const uint8_t> trie, std::string_view name);

// Every symbol of the trie, in trie order. False, with the reason in `error`,
// when the trie is malformed anywhere.
bool listExports(std::span<const uint8_t> trie, std::vector<ExportedSymbol>& symbols, std::string& error);

}  // namespace host::macho
