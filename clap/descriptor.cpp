// What the factory says about the plug-ins, in the product's own words
// (core/product.h), and the table every instance starts from.

#include "clap/instance.h"
#include "clap/text.h"
#include "clap/variant.h"
#include "core/product.h"
#include "module/platform.h"

// Holds the mono and stereo variants, finds one by its id and builds instances from it. The
// factory passes the variant it found to clapCreateInstance, which copies the shared function
// table into a new record and points that record at the variant. Instances keep pointers into the
// table, so it has static lifetime. Each feature list ends in nullptr, where a host stops reading.
static const char* const monoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                           CLAP_PLUGIN_FEATURE_MONO, nullptr};
static const char* const stereoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                             CLAP_PLUGIN_FEATURE_STEREO, nullptr};

// The order is the factory's index order, mono at 0 and stereo at 1. Hosts save the ids in
// projects, so a changed id no longer matches there.
const ClapVariant clapVariants[kClapVariantCount] = {
    {{CLAP_VERSION, "com.tennor.emberdrive", EMBERDRIVE_PRODUCT_NAME, EMBERDRIVE_VENDOR, EMBERDRIVE_VENDOR_URL, "",
      "", EMBERDRIVE_VERSION, "Mono saturation with Gain and Bias, twice oversampled", monoFeatures},
     1,
     CLAP_PORT_MONO},
    {{CLAP_VERSION, "com.tennor.emberdrive.stereo", EMBERDRIVE_PRODUCT_NAME " Stereo", EMBERDRIVE_VENDOR,
      EMBERDRIVE_VENDOR_URL, "", "", EMBERDRIVE_VERSION,
      "Linked dual-mono saturation with Gain and Bias, twice oversampled", stereoFeatures},
     2,
     CLAP_PORT_STEREO},
};

const ClapVariant* clapVariantOf(const char* pluginId) {
    for (const ClapVariant& variant : clapVariants)
        if (textEqual(pluginId, variant.descriptor.id)) return &variant;
    return nullptr;
}

// desc and plugin_data are filled in per instance.
static const clap_plugin pluginTable = {
    nullptr,   nullptr,   clapInit,    clapDestroy,      clapActivate,     clapDeactivate,
    clapStartProcessing, clapStopProcessing, clapReset, clapProcess, clapGetExtension, clapOnMainThread,
};

const clap_plugin* clapCreateInstance(const clap_host* host, const ClapVariant* variant) {
    ClapInstance* instance = static_cast<ClapInstance*>(malloc(sizeof(ClapInstance)));
    if (!instance) return nullptr;
    // clapInit refuses a record whose initialized flag is set, and hostParams must read as null
    // until the host answers.
    __builtin_memset(instance, 0, sizeof *instance);
    instance->plugin = pluginTable;
    instance->plugin.desc = &variant->descriptor;
    // clapInstance gets from the host's pointer back to the record through this.
    instance->plugin.plugin_data = instance;
    instance->host = host;
    instance->variant = variant;
    return &instance->plugin;
}
