// No MIDI controller is assigned to any parameter.

#include "vst3/controller.h"

tresult controllerGetMidiControllerAssignment(IMidiMapping*, int32_t, int16_t, int16_t, ParamID*) {
    return kInvalidArgument;
}
