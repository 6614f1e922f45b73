// The module's LV2 descriptors, one per variant, and their export.

#include "lv2/plugin.h"
#include "lv2/ports.h"

// Constant, so the table is data the loader maps, not built at load time.
static constexpr LV2_Descriptor describe(const Lv2Variant& variant) {
    return {
        .URI = variant.uri,
        .instantiate = lv2Instantiate,
        .connect_port = lv2ConnectPort,
        .activate = lv2Activate,
        .run = lv2Run,
        .deactivate = lv2Deactivate,
        .cleanup = lv2Cleanup,
        .extension_data = lv2ExtensionData,
    };
}

static const LV2_Descriptor descriptors[kLv2VariantCount] = {describe(lv2Variants[0]), describe(lv2Variants[1])};

// Index 0 is the mono plug-in, 1 the stereo one; every other index ends the
// host's enumeration. LV2_SYMBOL_EXPORT gives the C linkage and the
// visibility. [any thread]
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index < kLv2VariantCount ? &descriptors[index] : nullptr;
}

static bool textEqual(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

const Lv2Variant* lv2VariantOf(const LV2_Descriptor* descriptor) {
    if (!descriptor || !descriptor->URI) return nullptr;
    for (const Lv2Variant& variant : lv2Variants)
        if (textEqual(descriptor->URI, variant.uri)) return &variant;
    return nullptr;
}

const void* lv2ExtensionData(const char*) { return nullptr; }
