#include "host/macho/export_trie.h"

#include <set>
#include <utility>

#include "host/macho/byte_cursor.h"
#include "host/macho/macho_format.h"

namespace host::macho {
namespace {

struct Edge {
    std::string_view label;
    uint64_t node = 0;
};

// One node: an optional terminal (the symbol whose name ends here), then the
// edges to its children. Each edge label continues the name.
struct Node {
    bool terminal = false;
    uint64_t flags = 0;
    uint64_t address = 0;
    std::vector<Edge> edges;
};

bool readNode(std::span<const uint8_t> trie, uint64_t offset, Node& node) {
    if (offset >= trie.size()) return false;
    ByteCursor cursor(trie, offset);
    uint64_t terminalSize;
    if (!cursor.readUleb(terminalSize)) return false;
    const size_t childrenAt = cursor.position();
    if (terminalSize > trie.size() - childrenAt) return false;
    node = Node{};
    if (terminalSize != 0) {
        node.terminal = true;
        if (!cursor.readUleb(node.flags)) return false;
        // A re-export names a library and a symbol instead of an address; the
        // loader does not follow it, so its address stays 0.
        if (!(node.flags & kExportReexport) && !cursor.readUleb(node.address)) return false;
        if (cursor.position() > childrenAt + terminalSize) return false;
    }
    cursor = ByteCursor(trie, childrenAt + terminalSize);
    uint8_t childCount;
    if (!cursor.readByte(childCount)) return false;
    for (unsigned i = 0; i < childCount; ++i) {
        Edge edge;
        if (!cursor.readCString(edge.label) || edge.label.empty() || !cursor.readUleb(edge.node)) return false;
        node.edges.push_back(edge);
    }
    return true;
}

}  // namespace

std::optional<ExportedSymbol> findExport(std::span<const uint8_t> trie, std::string_view name) {
    if (trie.empty()) return std::nullopt;
    std::string_view rest = name;
    uint64_t offset = 0;
    // Every step eats at least one character, so this ends.
    for (;;) {
        Node node;
        if (!readNode(trie, offset, node)) return std::nullopt;
        if (rest.empty()) {
            if (!node.terminal) return std::nullopt;
            return ExportedSymbol{std::string(name), node.flags, node.address};
        }
        const Edge* next = nullptr;
        for (const Edge& edge : node.edges)
            if (rest.starts_with(edge.label)) next = &edge;
        if (!next) return std::nullopt;
        rest.remove_prefix(next->label.size());
        offset = next->node;
    }
}

bool listExports(std::span<const uint8_t> trie, std::vector<ExportedSymbol>& symbols, std::string& error) {
    symbols.clear();
    if (trie.empty()) return true;
    std::vector<std::pair<uint64_t, std::string>> pending{{0, std::string()}};
    std::set<uint64_t> seen;
    while (!pending.empty()) {
        auto [offset, prefix] = std::move(pending.back());
        pending.pop_back();
        // A node reached twice would make a cycle or a name with two spellings.
        if (!seen.insert(offset).second) {
            error = "export trie: node " + std::to_string(offset) + " is reached twice";
            return false;
        }
        Node node;
        if (!readNode(trie, offset, node)) {
            error = "export trie: node " + std::to_string(offset) + " is malformed";
            return false;
        }
        if (node.terminal) symbols.push_back({prefix, node.flags, node.address});
        for (auto edge = node.edges.rbegin(); edge != node.edges.rend(); ++edge)
            pending.emplace_back(edge->node, prefix + std::string(edge->label));
    }
    return true;
}

}  // namespace host::macho
