// Object rules of the processor: creation, interface lookup and the one
// reference count shared by its three interfaces.

#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/plugin.h"
#include "vst3/record.h"
#include "vst3/spin_lock.h"

// Hosts have been seen to activate without setting up processing first; the
// engine then needs a usable rate rather than whatever the heap held.
static const float kDefaultSampleRate = 44100.0f;

Plugin* pluginCreate() {
    Plugin* plugin = static_cast<Plugin*>(malloc(sizeof(Plugin)));
    if (!plugin) return nullptr;
    // Zero-filled, so that the engine reads as not initialized (a zero
    // up-sampler ratio, engineIsInitialized in plugin_lifecycle.cpp) until
    // pluginInitialize sets it up.
    __builtin_memset(plugin, 0, sizeof(Plugin));
    plugin->vtblIComponent = &pluginVtblIComponent;
    plugin->vtblIAudioProcessor = &pluginVtblIAudioProcessor;
    plugin->vtblIProcessContextRequirements = &pluginVtblIProcessContextRequirements;
    plugin->refCount = 1;
    plugin->context = nullptr;
    plugin->sampleRate = kDefaultSampleRate;
    // The parameters hold their defaults from the start, so a host that asks
    // for the state before initializing gets values inside their ranges.
    for (int32_t j = 0; j < kParameterCount; ++j) {
        plugin->parameterValues[j] = static_cast<float>(parameterInData[j].defaultValue);
        plugin->parameterValuesShared[j] = plugin->parameterValues[j];
    }
    setLockedFlag(&plugin->parametersSynced, true);
    return plugin;
}

tresult pluginQueryInterface(Plugin* plugin, const unsigned char* iid, void** obj) {
    if (!obj || !iid) return kInvalidArgument;
    void* found = nullptr;
    if (tuidEqual(iid, Steinberg_FUnknown_iid) || tuidEqual(iid, Steinberg_IPluginBase_iid) ||
        tuidEqual(iid, Steinberg_Vst_IComponent_iid))
        found = &plugin->vtblIComponent;
    else if (tuidEqual(iid, Steinberg_Vst_IAudioProcessor_iid))
        found = &plugin->vtblIAudioProcessor;
    else if (tuidEqual(iid, Steinberg_Vst_IProcessContextRequirements_iid))
        found = &plugin->vtblIProcessContextRequirements;
    *obj = found;
    if (!found) return kNoInterface;
    ++plugin->refCount;
    return kResultOk;
}

static uint32_t pluginAddRef(Plugin* plugin) { return ++plugin->refCount; }

static uint32_t pluginRelease(Plugin* plugin) {
    const uint32_t count = --plugin->refCount;
    if (count == 0) free(plugin);
    return count;
}

#define PLUGIN_FUNKNOWN(Interface, field)                                                        \
    tresult plugin##Interface##QueryInterface(Interface* self, const unsigned char* iid, void** obj) { \
        return pluginQueryInterface(VST3_RECORD(Plugin, field, self), iid, obj);                 \
    }                                                                                            \
    uint32_t plugin##Interface##AddRef(Interface* self) {                                        \
        return pluginAddRef(VST3_RECORD(Plugin, field, self));                                   \
    }                                                                                            \
    uint32_t plugin##Interface##Release(Interface* self) {                                       \
        return pluginRelease(VST3_RECORD(Plugin, field, self));                                  \
    }

PLUGIN_FUNKNOWN(IComponent, vtblIComponent)
PLUGIN_FUNKNOWN(IAudioProcessor, vtblIAudioProcessor)
PLUGIN_FUNKNOWN(IProcessContextRequirements, vtblIProcessContextRequirements)
