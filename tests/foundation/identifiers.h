#pragma once
// Identifiers the foundation tests ask for, with names for failure messages.

#include <ostream>
#include <string>

#include "abi/abi.h"

namespace foundation {

// The published class IDs as four words. Hosts store them in projects, so
// they may never change.
inline constexpr const char* processorClassHex = "6A3E1D529C4B4F07B1E2A8D35F70C916";
inline constexpr const char* controllerClassHex = "2D8F47A103C64E9B8A15F2E4C7B9604D";

// The same words laid out as on the other family of platforms (COM layout
// on Linux and macOS, plain layout on Windows): must never match.
inline Tuid otherLayout(const Tuid& id) {
    // Swapping the first word and both halves of the second is its own inverse.
    Tuid t = id;
    t.bytes[0] = id.bytes[3]; t.bytes[1] = id.bytes[2]; t.bytes[2] = id.bytes[1]; t.bytes[3] = id.bytes[0];
    t.bytes[4] = id.bytes[5]; t.bytes[5] = id.bytes[4]; t.bytes[6] = id.bytes[7]; t.bytes[7] = id.bytes[6];
    return t;
}

struct NamedId {
    const char* name;
    Tuid id;
};

inline NamedId named(const char* name, const Tuid& id) { return {name, id}; }
inline void PrintTo(const NamedId& id, std::ostream* out) { *out << id.name; }

}  // namespace foundation
