#pragma once
// The plug-ins the library offers, as data: the mono one and its linked
// dual-mono stereo twin differ only in what this record holds. Every slot
// of the binding reads its instance's variant; none is written twice.

#include <stdint.h>

#include "abi/clap.h"

struct ClapVariant {
    clap_plugin_descriptor descriptor;  // what the factory lists
    uint32_t channels;                  // of the one input and the one output port, and of the engine
    const char* portType;               // CLAP_PORT_MONO or CLAP_PORT_STEREO
};

// The factory's order: the mono plug-in first, where hosts and tools that
// take the first descriptor have always found it.
inline constexpr uint32_t kClapVariantCount = 2;
extern const ClapVariant clapVariants[kClapVariantCount];

// The variant of that plug-in id, or null for any other text.
const ClapVariant* clapVariantOf(const char* pluginId);
