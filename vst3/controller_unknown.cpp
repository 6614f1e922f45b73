// Object rules of the controller: creation, interface lookup and the one
// reference count shared by its two interfaces.

#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/controller.h"
#include "vst3/record.h"

Controller* controllerCreate() {
    Controller* controller = static_cast<Controller*>(malloc(sizeof(Controller)));
    if (!controller) return nullptr;
    __builtin_memset(controller, 0, sizeof(Controller));
    controller->vtblIEditController = &controllerVtblIEditController;
    controller->vtblIMidiMapping = &controllerVtblIMidiMapping;
    controller->refCount = 1;
    controller->context = nullptr;
    controller->componentHandler = nullptr;
    // Defaults from the start, so queries before initialize answer in range.
    for (int32_t k = 0; k < kParameterCount; ++k)
        controller->parameterValues[k] = parameterInData[k].defaultValue;
    return controller;
}

static tresult controllerQueryInterface(Controller* controller, const unsigned char* iid, void** obj) {
    if (!obj || !iid) return kInvalidArgument;
    void* found = nullptr;
    if (tuidEqual(iid, Steinberg_FUnknown_iid) || tuidEqual(iid, Steinberg_IPluginBase_iid) ||
        tuidEqual(iid, Steinberg_Vst_IEditController_iid))
        found = &controller->vtblIEditController;
    else if (tuidEqual(iid, Steinberg_Vst_IMidiMapping_iid))
        found = &controller->vtblIMidiMapping;
    *obj = found;
    if (!found) return kNoInterface;
    ++controller->refCount;
    return kResultOk;
}

static uint32_t controllerAddRef(Controller* controller) { return ++controller->refCount; }

// A host that never clears the component handler still gets its reference
// back when the controller goes.
static uint32_t controllerRelease(Controller* controller) {
    const uint32_t count = --controller->refCount;
    if (count == 0) {
        controllerDropComponentHandler(controller);
        free(controller);
    }
    return count;
}

#define CONTROLLER_FUNKNOWN(Interface, field)                                                        \
    tresult controller##Interface##QueryInterface(Interface* self, const unsigned char* iid, void** obj) { \
        return controllerQueryInterface(VST3_RECORD(Controller, field, self), iid, obj);            \
    }                                                                                                \
    uint32_t controller##Interface##AddRef(Interface* self) {                                        \
        return controllerAddRef(VST3_RECORD(Controller, field, self));                               \
    }                                                                                                \
    uint32_t controller##Interface##Release(Interface* self) {                                       \
        return controllerRelease(VST3_RECORD(Controller, field, self));                              \
    }

CONTROLLER_FUNKNOWN(IEditController, vtblIEditController)
CONTROLLER_FUNKNOWN(IMidiMapping, vtblIMidiMapping)
