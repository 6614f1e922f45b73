// Object rules of the controller: creation, interface lookup and the one
// reference count shared by its two interfaces.

#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/controller.h"
#include "vst3/record.h"

// Makes the controller record and runs its reference counting and interface lookup. Each entry
// point first turns its interface pointer back into the record, so calls through either interface
// reach the same count and the same interface table. Creation hands out a count of 1, and release
// passes on both the handler cleanup and the free that matches the malloc here.
Controller* controllerCreate() {
    Controller* controller = static_cast<Controller*>(malloc(sizeof(Controller)));
    if (!controller) return nullptr;
    __builtin_memset(controller, 0, sizeof(Controller));
    controller->vtblIEditController = &controllerVtblIEditController;
    controller->vtblIMidiMapping = &controllerVtblIMidiMapping;
    // This one belongs to the caller: the factory passes the interface pointer on without adding a
    // reference.
    controller->refCount = 1;
    controller->context = nullptr;
    controller->componentHandler = nullptr;
    // Defaults from the start, so queries before initialize answer in range.
    for (int32_t k = 0; k < kParameterCount; ++k)
        controller->parameterValues[k] = parameterInData[k].defaultValue;
    return controller;
}

// Each row pairs an identifier with the offset of the table pointer that answers it. The first
// three share offset 0 and so yield the same pointer. The last field is what the factory checks
// before creating: false makes it answer kNoInterface with nothing allocated.
static const RecordInterface controllerInterfaceList[] = {
    {&Steinberg_FUnknown_iid, offsetof(Controller, vtblIEditController), true},
    {&Steinberg_IPluginBase_iid, offsetof(Controller, vtblIEditController), true},
    {&Steinberg_Vst_IEditController_iid, offsetof(Controller, vtblIEditController), true},
    {&Steinberg_Vst_IMidiMapping_iid, offsetof(Controller, vtblIMidiMapping), false},
};
const RecordInterfaces controllerInterfaces = {controllerInterfaceList,
                                               sizeof controllerInterfaceList / sizeof controllerInterfaceList[0]};

static tresult controllerQueryInterface(Controller* controller, const unsigned char* iid, void** obj) {
    return recordQueryInterface(controller, controllerInterfaces, iid, obj);
}

// A host that never clears the component handler still gets its reference
// back when the controller goes.
static uint32_t controllerRelease(Controller* controller) {
    return recordRelease(controller, controllerDropComponentHandler, free);
}

tresult controllerIEditControllerQueryInterface(IEditController* self, const unsigned char* iid, void** obj) {
    return controllerQueryInterface(controllerFromEditController(self), iid, obj);
}
uint32_t controllerIEditControllerAddRef(IEditController* self) {
    return recordAddRef(controllerFromEditController(self));
}
uint32_t controllerIEditControllerRelease(IEditController* self) {
    return controllerRelease(controllerFromEditController(self));
}

// Here self points at the record's second field, so the record starts one pointer earlier: with
// 8-byte pointers, 0x1008 leads back to 0x1000.
tresult controllerIMidiMappingQueryInterface(IMidiMapping* self, const unsigned char* iid, void** obj) {
    return controllerQueryInterface(controllerFromMidiMapping(self), iid, obj);
}
uint32_t controllerIMidiMappingAddRef(IMidiMapping* self) { return recordAddRef(controllerFromMidiMapping(self)); }
uint32_t controllerIMidiMappingRelease(IMidiMapping* self) { return controllerRelease(controllerFromMidiMapping(self)); }
