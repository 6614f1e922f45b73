// The processor's life: initialize, terminate, activation and the set-up
// questions a host asks before it sends audio.

#include "core/parameter_intake.h"
#include "core/sample_rate.h"
#include "core/spin_lock.h"
#include "params/parameters.h"
#include "vst3/ids.h"
#include "vst3/plugin.h"
#include "vst3/plugin_params.h"

tresult pluginInitialize(IComponent* self, FUnknown* context) {
    Plugin* plugin = pluginFromComponent(self);
    if (plugin->context) return kResultFalse;
    plugin->context = context;
    linkedEngineInitialize(&plugin->engine, 1);
    parameterIntakeDefaults(&plugin->engine, plugin->parameterValues);
    for (int32_t j = 0; j < kParameterCount; ++j) plugin->parameterValuesShared[j] = plugin->parameterValues[j];
    spinLockRelease(&plugin->parameterLock);
    setLockedFlag(&plugin->parametersSynced, true);
    plugin->stateLoaded = 0;
    plugin->active = 0;
    plugin->inputBusActive = 0;
    plugin->outputBusActive = 0;
    return kResultOk;
}

tresult pluginTerminate(IComponent* self) {
    pluginFromComponent(self)->context = nullptr;
    return kResultOk;
}

tresult pluginGetControllerClassId(IComponent*, unsigned char cid[16]) {
    if (!cid) return kResultFalse;
    for (int i = 0; i < 16; ++i) cid[i] = dataControllerCID.bytes[i];
    return kResultOk;
}

tresult pluginSetIoMode(IComponent*, int32_t) { return kNotImplemented; }

tresult pluginGetRoutingInfo(IComponent*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; }

// The record is zero-filled at creation (pluginCreate, plugin_unknown.cpp)
// and engineInitialize gives the up-sampler its ratio, so a zero ratio marks an engine that a host tried to
// activate before initializing the component: it stays silent.
static bool engineIsInitialized(const Engine* engine) { return engine->upsampler.ratio != 0; }

tresult pluginSetActive(IComponent* self, TBool state) {
    Plugin* plugin = pluginFromComponent(self);
    // No process call runs now, and none comes before the next activation.
    if (!state) {
        catchUpParams(plugin);
        return kResultOk;
    }
    plugin->active = plugin->inputBusActive && plugin->outputBusActive && engineIsInitialized(&plugin->engine.channel[0]);
    linkedEngineSetSampleRate(&plugin->engine, plugin->sampleRate);
    linkedEngineReset(&plugin->engine);
    return kResultOk;
}

tresult pluginCanProcessSampleSize(IAudioProcessor*, int32_t symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultOk : kNotImplemented;
}

uint32_t pluginGetLatencySamples(IAudioProcessor*) { return 0; }

// The engine computes in single precision only: a set-up for 64-bit samples
// is refused, as canProcessSampleSize refuses them.
tresult pluginSetupProcessing(IAudioProcessor* self, ProcessSetup* setup) {
    if (!setup) return kInvalidArgument;
    if (setup->symbolicSampleSize != kSample32) return kResultFalse;
    if (!sampleRateIsUsable(setup->sampleRate)) return kInvalidArgument;
    pluginFromAudioProcessor(self)->sampleRate = static_cast<float>(setup->sampleRate);
    return kResultOk;
}

tresult pluginSetProcessing(IAudioProcessor*, TBool) { return kNotImplemented; }

uint32_t pluginGetTailSamples(IAudioProcessor*) { return 0; }

uint32_t pluginGetProcessContextRequirements(IProcessContextRequirements*) { return 0; }
