#pragma once
// The edit controller: one heap record answering IEditController and
// IMidiMapping with one reference count.

#include <stddef.h>
#include <stdint.h>

#include "abi/abi.h"
#include "vst3/record.h"

struct Controller {
    const IEditControllerVtbl* vtblIEditController;
    const IMidiMappingVtbl* vtblIMidiMapping;
    uint32_t refCount;
    FUnknown* context;  // borrowed; empty while not initialized
    double parameterValues[2];  // plain values, data order
    IComponentHandler* componentHandler;  // one reference held
};

static_assert(offsetof(Controller, vtblIEditController) == 0);
static_assert(offsetof(Controller, vtblIMidiMapping) == sizeof(void*));
static_assert(offsetof(Controller, refCount) == 2 * sizeof(void*));

extern const IEditControllerVtbl controllerVtblIEditController;
extern const IMidiMappingVtbl controllerVtblIMidiMapping;

// The record behind its main interface pointer.
inline Controller* controllerFromEditController(IEditController* self) {
    return VST3_RECORD(Controller, vtblIEditController, self);
}
inline Controller* controllerFromMidiMapping(IMidiMapping* self) {
    return VST3_RECORD(Controller, vtblIMidiMapping, self);
}

// The interfaces the controller answers, for queryInterface and the factory
// alike: FUnknown, IPluginBase and IEditController give the edit controller
// interface, IMidiMapping its own, which the factory does not hand out at
// creation.
extern const RecordInterfaces controllerInterfaces;

// A new record holding one reference, or null when memory runs out.
Controller* controllerCreate();
// Gives up the reference to the component handler, if one is held.
void controllerDropComponentHandler(Controller* controller);

// FUnknown, once per interface; both share one reference count. FUnknown,
// IPluginBase and IEditController give the edit controller interface,
// IMidiMapping its own; kInvalidArgument for a null iid or obj, kNoInterface
// (with *obj null) for anything else.
tresult controllerIEditControllerQueryInterface(IEditController* self, const unsigned char* iid, void** obj);
uint32_t controllerIEditControllerAddRef(IEditController* self);
uint32_t controllerIEditControllerRelease(IEditController* self);
tresult controllerIMidiMappingQueryInterface(IMidiMapping* self, const unsigned char* iid, void** obj);
uint32_t controllerIMidiMappingAddRef(IMidiMapping* self);
uint32_t controllerIMidiMappingRelease(IMidiMapping* self);

// What emberdrive's controller answers, slot by slot. Interface pointers
// and records are the host's; a refusal changes no state.

// kResultFalse when already initialized; otherwise keeps the context
// (borrowed until terminate) and puts both values at their defaults.
tresult controllerInitialize(IEditController* self, FUnknown* context);
// Forgets the context; the values and the component handler stay.
tresult controllerTerminate(IEditController* self);
// Takes Gain and Bias from the first 8 bytes of the processor's state
// (little-endian floats, later bytes ignored), brought into range;
// kResultFalse, with both values kept, for fewer bytes or a NaN.
tresult controllerSetComponentState(IEditController* self, IBStream* state);
// kNotImplemented: the controller has no state of its own.
tresult controllerSetState(IEditController* self, IBStream* state);
// kNotImplemented: the controller has no state of its own.
tresult controllerGetState(IEditController* self, IBStream* state);
// 2: Gain and Bias.
int32_t controllerGetParameterCount(IEditController* self);
// Copies the description of parameter `index`; kResultFalse for an index
// out of range and kInvalidArgument for a null record, either way with the
// record untouched.
tresult controllerGetParameterInfo(IEditController* self, int32_t index, ParameterInfo* info);
// The plain value's text, as mapped and not clamped; kResultFalse for an
// unknown ID, kInvalidArgument for a null buffer, nothing written either way.
tresult controllerGetParamStringByValue(IEditController* self, ParamID id, ParamValue normalized,
                                        char16 string[128]);
// Reads as much of the text as is a number and answers its normalized value,
// not clamped; kResultFalse for an unknown ID, kInvalidArgument for a null
// pointer.
tresult controllerGetParamValueByString(IEditController* self, ParamID id, char16* string,
                                        ParamValue* normalized);
// The parameter's mapping; 0.0 for an unknown ID.
ParamValue controllerNormalizedParamToPlain(IEditController* self, ParamID id, ParamValue normalized);
// The parameter's mapping; 0.0 for an unknown ID.
ParamValue controllerPlainParamToNormalized(IEditController* self, ParamID id, ParamValue plain);
// The controller's value, normalized; 0.0 for an unknown ID.
ParamValue controllerGetParamNormalized(IEditController* self, ParamID id);
// Keeps the value, clamped into range (a NaN as sent); kResultFalse for an
// unknown ID.
tresult controllerSetParamNormalized(IEditController* self, ParamID id, ParamValue value);
// Holds one reference to the handler: the old one is released before the
// new one is counted, and the one already held changes no count. Null gives
// the handler up. Always kResultOk.
tresult controllerSetComponentHandler(IEditController* self, IComponentHandler* handler);
// Null: no editor of its own; the host shows its generic view.
IPlugView* controllerCreateView(IEditController* self, FIDString name);
// kInvalidArgument: no MIDI controller is assigned to a parameter.
tresult controllerGetMidiControllerAssignment(IMidiMapping* self, int32_t busIndex, int16_t channel,
                                              int16_t midiControllerNumber, ParamID* id);
