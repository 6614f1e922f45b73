#pragma once
// The edit controller: one heap record answering IEditController and
// IMidiMapping with one reference count.

#include <stddef.h>
#include <stdint.h>

#include "vst3/abi.h"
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

// A new record holding one reference, or null when memory runs out.
Controller* controllerCreate();
// Gives up the reference to the component handler, if one is held.
void controllerDropComponentHandler(Controller* controller);

tresult controllerIEditControllerQueryInterface(IEditController* self, const unsigned char* iid, void** obj);
uint32_t controllerIEditControllerAddRef(IEditController* self);
uint32_t controllerIEditControllerRelease(IEditController* self);
tresult controllerIMidiMappingQueryInterface(IMidiMapping* self, const unsigned char* iid, void** obj);
uint32_t controllerIMidiMappingAddRef(IMidiMapping* self);
uint32_t controllerIMidiMappingRelease(IMidiMapping* self);

tresult controllerInitialize(IEditController* self, FUnknown* context);
tresult controllerTerminate(IEditController* self);
tresult controllerSetComponentState(IEditController* self, IBStream* state);
tresult controllerSetState(IEditController* self, IBStream* state);
tresult controllerGetState(IEditController* self, IBStream* state);
int32_t controllerGetParameterCount(IEditController* self);
tresult controllerGetParameterInfo(IEditController* self, int32_t index, ParameterInfo* info);
tresult controllerGetParamStringByValue(IEditController* self, ParamID id, ParamValue normalized,
                                        char16 string[128]);
tresult controllerGetParamValueByString(IEditController* self, ParamID id, char16* string,
                                        ParamValue* normalized);
ParamValue controllerNormalizedParamToPlain(IEditController* self, ParamID id, ParamValue normalized);
ParamValue controllerPlainParamToNormalized(IEditController* self, ParamID id, ParamValue plain);
ParamValue controllerGetParamNormalized(IEditController* self, ParamID id);
tresult controllerSetParamNormalized(IEditController* self, ParamID id, ParamValue value);
tresult controllerSetComponentHandler(IEditController* self, IComponentHandler* handler);
IPlugView* controllerCreateView(IEditController* self, FIDString name);
tresult controllerGetMidiControllerAssignment(IMidiMapping* self, int32_t busIndex, int16_t channel,
                                              int16_t midiControllerNumber, ParamID* id);
