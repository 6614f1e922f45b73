#pragma once
// The audio processor component: one heap record answering IComponent,
// IAudioProcessor and IProcessContextRequirements with one reference count.

#include <stddef.h>
#include <stdint.h>

#include "dsp/engine.h"
#include "vst3/abi.h"
#include "vst3/record.h"

struct Plugin {
    const IComponentVtbl* vtblIComponent;
    const IAudioProcessorVtbl* vtblIAudioProcessor;
    const IProcessContextRequirementsVtbl* vtblIProcessContextRequirements;
    uint32_t refCount;
    FUnknown* context;  // borrowed; empty while not initialized
    Engine engine;
    float sampleRate;
    float parameterValues[2];        // audio thread's plain values, data order
    float parameterValuesShared[2];  // guarded by parameterLock
    uint8_t parameterLock;           // 0 free, 1 held
    uint8_t parametersSynced;
    uint8_t stateLoaded;
    const float* inputChannels[1];
    float* outputChannels[1];
    uint8_t active;
    TBool inputBusActive;
    TBool outputBusActive;
};

static_assert(offsetof(Plugin, vtblIComponent) == 0);
static_assert(offsetof(Plugin, vtblIAudioProcessor) == sizeof(void*));
static_assert(offsetof(Plugin, vtblIProcessContextRequirements) == 2 * sizeof(void*));
static_assert(offsetof(Plugin, refCount) == 3 * sizeof(void*));

extern const IComponentVtbl pluginVtblIComponent;
extern const IAudioProcessorVtbl pluginVtblIAudioProcessor;
extern const IProcessContextRequirementsVtbl pluginVtblIProcessContextRequirements;

// The record behind an interface pointer.
inline Plugin* pluginFromComponent(IComponent* self) { return VST3_RECORD(Plugin, vtblIComponent, self); }
inline Plugin* pluginFromAudioProcessor(IAudioProcessor* self) {
    return VST3_RECORD(Plugin, vtblIAudioProcessor, self);
}

// A new record holding one reference, or null when memory runs out.
Plugin* pluginCreate();
tresult pluginQueryInterface(Plugin* plugin, const unsigned char* iid, void** obj);

// FUnknown, once per interface.
tresult pluginIComponentQueryInterface(IComponent* self, const unsigned char* iid, void** obj);
uint32_t pluginIComponentAddRef(IComponent* self);
uint32_t pluginIComponentRelease(IComponent* self);
tresult pluginIAudioProcessorQueryInterface(IAudioProcessor* self, const unsigned char* iid, void** obj);
uint32_t pluginIAudioProcessorAddRef(IAudioProcessor* self);
uint32_t pluginIAudioProcessorRelease(IAudioProcessor* self);
tresult pluginIProcessContextRequirementsQueryInterface(IProcessContextRequirements* self,
                                                        const unsigned char* iid, void** obj);
uint32_t pluginIProcessContextRequirementsAddRef(IProcessContextRequirements* self);
uint32_t pluginIProcessContextRequirementsRelease(IProcessContextRequirements* self);

// IComponent
tresult pluginInitialize(IComponent* self, FUnknown* context);
tresult pluginTerminate(IComponent* self);
tresult pluginGetControllerClassId(IComponent* self, unsigned char cid[16]);
tresult pluginSetIoMode(IComponent* self, int32_t mode);
int32_t pluginGetBusCount(IComponent* self, int32_t type, int32_t dir);
tresult pluginGetBusInfo(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
tresult pluginGetRoutingInfo(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
tresult pluginActivateBus(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state);
tresult pluginSetActive(IComponent* self, TBool state);
tresult pluginSetState(IComponent* self, IBStream* state);
tresult pluginGetState(IComponent* self, IBStream* state);

// IAudioProcessor
tresult pluginSetBusArrangements(IAudioProcessor* self, SpeakerArrangement* inputs, int32_t numIns,
                                 SpeakerArrangement* outputs, int32_t numOuts);
tresult pluginGetBusArrangement(IAudioProcessor* self, int32_t dir, int32_t index, SpeakerArrangement* arr);
tresult pluginCanProcessSampleSize(IAudioProcessor* self, int32_t symbolicSampleSize);
uint32_t pluginGetLatencySamples(IAudioProcessor* self);
tresult pluginSetupProcessing(IAudioProcessor* self, ProcessSetup* setup);
tresult pluginSetProcessing(IAudioProcessor* self, TBool state);
tresult pluginProcess(IAudioProcessor* self, ProcessData* data);
uint32_t pluginGetTailSamples(IAudioProcessor* self);

// IProcessContextRequirements
uint32_t pluginGetProcessContextRequirements(IProcessContextRequirements* self);
