// What the factory says about the one plug-in, in the product's own words
// (core/product.h), and the table every instance starts from.

#include "clap/instance.h"
#include "core/product.h"
#include "module/platform.h"

static const char* const features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                       CLAP_PLUGIN_FEATURE_MONO, nullptr};

const clap_plugin_descriptor clapDescriptor = {
    CLAP_VERSION,
    "com.tennor.emberdrive",
    EMBERDRIVE_PRODUCT_NAME,
    EMBERDRIVE_VENDOR,
    EMBERDRIVE_VENDOR_URL,
    "",
    "",
    EMBERDRIVE_VERSION,
    "Mono saturation with Gain and Bias, twice oversampled",
    features,
};

// plugin_data is filled in per instance.
static const clap_plugin pluginTable = {
    &clapDescriptor, nullptr,   clapInit,    clapDestroy,      clapActivate,     clapDeactivate,
    clapStartProcessing, clapStopProcessing, clapReset, clapProcess, clapGetExtension, clapOnMainThread,
};

const clap_plugin* clapCreateInstance(const clap_host* host) {
    ClapInstance* instance = static_cast<ClapInstance*>(malloc(sizeof(ClapInstance)));
    if (!instance) return nullptr;
    __builtin_memset(instance, 0, sizeof *instance);
    instance->plugin = pluginTable;
    instance->plugin.plugin_data = instance;
    instance->host = host;
    return &instance->plugin;
}
