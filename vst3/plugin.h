#pragma once
// The audio processor component: one heap record answering IComponent,
// IAudioProcessor and IProcessContextRequirements with one reference count.

#include <stddef.h>
#include <stdint.h>

#include "dsp/linked_engine.h"
#include "abi/abi.h"
#include "vst3/record.h"

struct Plugin {
    const IComponentVtbl* vtblIComponent;
    const IAudioProcessorVtbl* vtblIAudioProcessor;
    const IProcessContextRequirementsVtbl* vtblIProcessContextRequirements;
    uint32_t refCount;
    FUnknown* context;  // borrowed; empty while not initialized
    LinkedEngine engine;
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
inline Plugin* pluginFromProcessContextRequirements(IProcessContextRequirements* self) {
    return VST3_RECORD(Plugin, vtblIProcessContextRequirements, self);
}

// The interfaces the processor answers, for queryInterface and the factory
// alike: FUnknown, IPluginBase and IComponent give the component interface;
// IAudioProcessor and IProcessContextRequirements give their own. All of
// them may be asked for at creation.
extern const RecordInterfaces pluginInterfaces;

// A new record holding one reference, or null when memory runs out.
Plugin* pluginCreate();
// FUnknown's queryInterface for all three interfaces: FUnknown, IPluginBase
// and IComponent give the component interface; IAudioProcessor and
// IProcessContextRequirements give their own. kInvalidArgument for a null
// iid or obj, kNoInterface (with *obj null) for anything else.
tresult pluginQueryInterface(Plugin* plugin, const unsigned char* iid, void** obj);

// FUnknown, once per interface; all three share one reference count.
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

// What emberdrive's processor answers, slot by slot. Interface pointers
// and records are the host's; a refusal changes no state.

// IComponent
// kResultFalse when already initialized; otherwise keeps the context
// (borrowed until terminate), puts the engine and both parameters at their
// defaults and leaves both buses and the component inactive.
tresult pluginInitialize(IComponent* self, FUnknown* context);
// Forgets the context; everything else stays until the next initialize.
tresult pluginTerminate(IComponent* self);
// Copies the controller's class identifier; kResultFalse for a null cid.
tresult pluginGetControllerClassId(IComponent* self, unsigned char cid[16]);
// kNotImplemented: there is one I/O mode.
tresult pluginSetIoMode(IComponent* self, int32_t mode);
// 1 for the audio input and the audio output, 0 for anything else.
int32_t pluginGetBusCount(IComponent* self, int32_t type, int32_t dir);
// The mono "Input" or "Output" main bus, active by default; kInvalidArgument,
// with the record untouched, for any other bus or a null record.
tresult pluginGetBusInfo(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
// kNotImplemented.
tresult pluginGetRoutingInfo(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
// Records the bus's state for the next activation; kInvalidArgument for a
// bus the component does not have.
tresult pluginActivateBus(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state);
// Activation (state 1) resets the engine at the set-up's sample rate and
// lets it run if both buses are active and the component was initialized;
// otherwise every block is answered with silence until the next activation.
// Deactivation (state 0) hands the audio thread's latest values to the state
// calls, as a block edge that gets the lock does, unless a loaded state waits
// for the next block. Always kResultOk.
tresult pluginSetActive(IComponent* self, TBool state);
// Takes exactly 8 bytes (Gain, Bias: little-endian floats); any other length
// or a NaN is refused with kResultFalse. Values are brought into range, and
// the audio thread takes them over at its next block.
tresult pluginSetState(IComponent* self, IBStream* state);
// Writes the 8 bytes of the current values; kResultFalse unless the stream
// takes all 8.
tresult pluginGetState(IComponent* self, IBStream* state);

// IAudioProcessor
// kResultOk for mono in and mono out only, kResultFalse for any other
// arrangement, kInvalidArgument for negative counts or missing arrays.
tresult pluginSetBusArrangements(IAudioProcessor* self, SpeakerArrangement* inputs, int32_t numIns,
                                 SpeakerArrangement* outputs, int32_t numOuts);
// Mono for bus 0 of either direction; kInvalidArgument otherwise.
tresult pluginGetBusArrangement(IAudioProcessor* self, int32_t dir, int32_t index, SpeakerArrangement* arr);
// 32-bit samples only; kNotImplemented for 64-bit.
tresult pluginCanProcessSampleSize(IAudioProcessor* self, int32_t symbolicSampleSize);
// 0: the oversampling adds no latency the host must compensate.
uint32_t pluginGetLatencySamples(IAudioProcessor* self);
// Keeps the sample rate for the next activation; kInvalidArgument, with the
// last good rate kept, for a null set-up or a rate that is not positive or
// whose double is not a finite float.
tresult pluginSetupProcessing(IAudioProcessor* self, ProcessSetup* setup);
// kNotImplemented: processing needs no announcement.
tresult pluginSetProcessing(IAudioProcessor* self, TBool state);
// Applies the parameter changes and runs the engine on the mono 32-bit
// block; any other block, or any block when the last activation did not let
// the engine run, gets silence and leaves the engine as it was. Always
// kResultOk.
tresult pluginProcess(IAudioProcessor* self, ProcessData* data);
// 0.
uint32_t pluginGetTailSamples(IAudioProcessor* self);

// IProcessContextRequirements
// 0: no field of the process context is needed.
uint32_t pluginGetProcessContextRequirements(IProcessContextRequirements* self);
