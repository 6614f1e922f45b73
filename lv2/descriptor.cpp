// The module's one LV2 descriptor and its export.

#include "lv2/plugin.h"
#include "lv2/ports.h"

const LV2_Descriptor lv2PluginDescriptor = {
    .URI = EMBERDRIVE_LV2_URI,
    .instantiate = lv2Instantiate,
    .connect_port = lv2ConnectPort,
    .activate = lv2Activate,
    .run = lv2Run,
    .deactivate = lv2Deactivate,
    .cleanup = lv2Cleanup,
    .extension_data = lv2ExtensionData,
};

// Index 0 is the plug-in; every other index ends the host's enumeration.
// LV2_SYMBOL_EXPORT gives the C linkage and the visibility. [any thread]
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &lv2PluginDescriptor : nullptr;
}

const void* lv2ExtensionData(const char*) { return nullptr; }
