// The processor's life: initialize, terminate, activation and the set-up
// questions a host asks before it sends audio.

#include <float.h>

#include "params/parameters.h"
#include "vst3/ids.h"
#include "vst3/plugin.h"
#include "vst3/spin_lock.h"

tresult pluginInitialize(IComponent* self, FUnknown* context) {
    Plugin* plugin = pluginFromComponent(self);
    if (plugin->context) return kResultFalse;
    plugin->context = context;
    engineInitialize(&plugin->engine);
    for (int32_t j = 0; j < kParameterCount; ++j) {
        const float value = static_cast<float>(parameterInData[j].defaultValue);
        plugin->parameterValues[j] = value;
        engineSetParameter(&plugin->engine, parameterInData[j].index, value);
    }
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
    if (!state) return kResultOk;
    plugin->active = plugin->inputBusActive && plugin->outputBusActive && engineIsInitialized(&plugin->engine);
    engineSetSampleRate(&plugin->engine, plugin->sampleRate);
    engineReset(&plugin->engine);
    return kResultOk;
}

tresult pluginCanProcessSampleSize(IAudioProcessor*, int32_t symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultOk : kNotImplemented;
}

uint32_t pluginGetLatencySamples(IAudioProcessor*) { return 0; }

// A rate is usable when the smoothers can glide at it. The decision is made
// on the values the engine itself will compute at the next activation: the
// rate as stored (a normal float; 0 and subnormals would make every change a
// jump) and the smoothing pole derived from it, which must lie strictly
// between 0 and 1. At a pole of 1 a parameter never reaches its target, above
// 1 it moves away from it. Refused rates leave the last good one in place.
//
// Every float rate from 1.17549435e-38 Hz (the smallest normal float) up to
// 1.40209344e9 Hz is accepted; 1.40209357e9 Hz, the next float, is the first
// whose pole rounds to 1. Above it the pole lands on either side of 1 from one
// float to the next, and each rate is accepted or refused by its own pole.
// Rates beyond the float range are refused before they are converted.
static bool sampleRateIsUsable(double rate) {
    if (!(rate > 0.0 && rate <= static_cast<double>(FLT_MAX))) return false;
    const float stored = static_cast<float>(rate);
    if (!(stored >= FLT_MIN)) return false;
    Engine probe;
    engineInitialize(&probe);
    engineSetSampleRate(&probe, stored);
    return probe.smoothingPole > 0.0f && probe.smoothingPole < 1.0f;
}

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
