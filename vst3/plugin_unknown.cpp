// Object rules of the processor: creation, interface lookup and the one
// reference count shared by its three interfaces.

#include "core/spin_lock.h"
#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/plugin.h"
#include "vst3/record.h"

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

static const RecordInterface pluginInterfaceList[] = {
    {&Steinberg_FUnknown_iid, offsetof(Plugin, vtblIComponent), true},
    {&Steinberg_IPluginBase_iid, offsetof(Plugin, vtblIComponent), true},
    {&Steinberg_Vst_IComponent_iid, offsetof(Plugin, vtblIComponent), true},
    {&Steinberg_Vst_IAudioProcessor_iid, offsetof(Plugin, vtblIAudioProcessor), true},
    {&Steinberg_Vst_IProcessContextRequirements_iid, offsetof(Plugin, vtblIProcessContextRequirements), true},
};
const RecordInterfaces pluginInterfaces = {pluginInterfaceList,
                                           sizeof pluginInterfaceList / sizeof pluginInterfaceList[0]};

tresult pluginQueryInterface(Plugin* plugin, const unsigned char* iid, void** obj) {
    return recordQueryInterface(plugin, pluginInterfaces, iid, obj);
}

// The processor holds nothing that its last release must give back.
static uint32_t pluginRelease(Plugin* plugin) { return recordRelease<Plugin>(plugin, nullptr, free); }

tresult pluginIComponentQueryInterface(IComponent* self, const unsigned char* iid, void** obj) {
    return pluginQueryInterface(pluginFromComponent(self), iid, obj);
}
uint32_t pluginIComponentAddRef(IComponent* self) { return recordAddRef(pluginFromComponent(self)); }
uint32_t pluginIComponentRelease(IComponent* self) { return pluginRelease(pluginFromComponent(self)); }

tresult pluginIAudioProcessorQueryInterface(IAudioProcessor* self, const unsigned char* iid, void** obj) {
    return pluginQueryInterface(pluginFromAudioProcessor(self), iid, obj);
}
uint32_t pluginIAudioProcessorAddRef(IAudioProcessor* self) { return recordAddRef(pluginFromAudioProcessor(self)); }
uint32_t pluginIAudioProcessorRelease(IAudioProcessor* self) { return pluginRelease(pluginFromAudioProcessor(self)); }

tresult pluginIProcessContextRequirementsQueryInterface(IProcessContextRequirements* self, const unsigned char* iid,
                                                        void** obj) {
    return pluginQueryInterface(pluginFromProcessContextRequirements(self), iid, obj);
}
uint32_t pluginIProcessContextRequirementsAddRef(IProcessContextRequirements* self) {
    return recordAddRef(pluginFromProcessContextRequirements(self));
}
uint32_t pluginIProcessContextRequirementsRelease(IProcessContextRequirements* self) {
    return pluginRelease(pluginFromProcessContextRequirements(self));
}
