// The processor's saved state taken over by the controller; the controller
// has no state of its own.

#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/controller.h"
#include "vst3/state_read.h"

// A little-endian 32-bit float of the saved state, whatever the machine's
// byte order.
static float stateFloatAt(const unsigned char* bytes) {
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    float value;
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

// Bytes after the first 8 are ignored, unlike the processor, which refuses
// them: a controller follows whatever the host hands it as far as it can.
tresult controllerSetComponentState(IEditController* self, IBStream* state) {
    Controller* controller = controllerFromEditController(self);
    if (!state) return kResultFalse;
    unsigned char* bytes = nullptr;
    int64_t length = 0;
    if (stateRead(state, &bytes, &length) != 0) return kResultFalse;
    if (length < 8) {
        free(bytes);
        return kResultFalse;
    }
    const float stored[kParameterCount] = {stateFloatAt(bytes), stateFloatAt(bytes + 4)};
    free(bytes);
    // Both values are checked before either is stored, so a NaN in one
    // position leaves the other value alone too.
    for (float value : stored)
        if (value != value) return kResultFalse;
    for (int32_t k = 0; k < kParameterCount; ++k)
        controller->parameterValues[k] = parameterAdjustPlain(&parameterInData[k], static_cast<double>(stored[k]));
    return kResultOk;
}

tresult controllerSetState(IEditController*, IBStream*) { return kNotImplemented; }
tresult controllerGetState(IEditController*, IBStream*) { return kNotImplemented; }
