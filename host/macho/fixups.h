#pragma once
// Decodes dyld's rebase and bind opcode streams into the list of pointer
// slots they describe. Nothing is written to memory here.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/macho/image_layout.h"

namespace host::macho {

// A pointer-sized slot: `offset` bytes into segment number `segment`.
struct Slot {
    uint32_t segment = 0;
    uint64_t offset = 0;
    bool operator==(const Slot&) const = default;
};

// A slot that receives the address of a symbol plus an addend.
struct Bind {
    Slot slot;
    int64_t library = 0;  // ordinal: 1..n a linked library, 0 self, -2 flat lookup
    std::string symbol;
    int64_t addend = 0;
    uint8_t symbolFlags = 0;  // kBindSymbolFlags*
    bool operator==(const Bind&) const = default;
};

// The three bind tables differ in how a stream ends and what it may say: the
// lazy table is a run of single binds each closed by DONE, the weak table
// names no libraries.
enum class BindTable { regular, weak, lazy };

// Slots that hold an address of the image itself, to be moved with it.
bool decodeRebases(std::span<const uint8_t> opcodes, std::span<const Segment> segments, std::vector<Slot>& slots,
                   std::string& error);

// Slots that receive the address of an imported (or coalesced) symbol.
bool decodeBinds(std::span<const uint8_t> opcodes, BindTable table, std::span<const Segment> segments,
                 std::vector<Bind>& binds, std::string& error);

}  // namespace host::macho
