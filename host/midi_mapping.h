#pragma once
// IMidiMapping: MIDI controllers assigned to parameters.

#include "host/interface.h"

namespace host {

class MidiMapping : public Interface<IMidiMapping> {
public:
    using Interface::Interface;

    tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller, ParamID* id) const {
        return table()->getMidiControllerAssignment(get(), busIndex, channel, controller, id);
    }
};

}  // namespace host
