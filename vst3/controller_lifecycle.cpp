// The controller's life between the host's initialize and terminate.

#include "params/parameters.h"
#include "vst3/controller.h"

// An empty context marks a controller that is not initialized, so a host
// without a context may initialize again and again; each time resets the
// values to the defaults.
tresult controllerInitialize(IEditController* self, FUnknown* context) {
    Controller* controller = controllerFromEditController(self);
    if (controller->context) return kResultFalse;
    controller->context = context;
    for (int32_t k = 0; k < kParameterCount; ++k)
        controller->parameterValues[k] = parameterInData[k].defaultValue;
    return kResultOk;
}

// The values outlive terminate; the component handler's reference goes back
// to the host, which may hand a handler over again after a new initialize.
tresult controllerTerminate(IEditController* self) {
    Controller* controller = controllerFromEditController(self);
    controller->context = nullptr;
    controllerDropComponentHandler(controller);
    return kResultOk;
}
