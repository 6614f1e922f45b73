// The processor's saved state taken over by the controller; the controller
// has no state of its own.

#include "core/state_format.h"
#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/controller.h"
#include "vst3/state_read.h"

// Bytes after the first 8 are ignored, unlike the processor, which refuses
// them: a controller follows whatever the host hands it as far as it can.
tresult controllerSetComponentState(IEditController* self, IBStream* state) {
    Controller* controller = controllerFromEditController(self);
    if (!state) return kResultFalse;
    unsigned char* bytes = nullptr;
    int64_t length = 0;
    if (stateRead(state, &bytes, &length) != 0) return kResultFalse;
    float stored[kParameterCount];
    const bool usable = length >= kStateSize && stateDecode(bytes, stored);
    free(bytes);
    if (!usable) return kResultFalse;
    for (int32_t k = 0; k < kParameterCount; ++k)
        controller->parameterValues[k] = parameterAdjustPlain(&parameterInData[k], static_cast<double>(stored[k]));
    return kResultOk;
}

tresult controllerSetState(IEditController*, IBStream*) { return kNotImplemented; }
tresult controllerGetState(IEditController*, IBStream*) { return kNotImplemented; }
