#pragma once
// What sets the mono module apart from the stereo one, in one constant
// record: the binding's functions read it and exist once for both. Each
// module is built with one record (vst3/variant.cpp, compiled per module).

#include <stdint.h>

#include "abi/abi.h"
#include "dsp/linked_engine.h"

// One class of the factory as the variant names it.
struct Vst3VariantClass {
    const Tuid* cid;
    const char* name;
    const char16* nameW;  // the same name, 64 UTF-16 units
};

struct Vst3Variant {
    uint32_t channels;               // of each bus, and of the engine
    SpeakerArrangement arrangement;  // of each bus; the only one accepted
    Vst3VariantClass processor;
    Vst3VariantClass controller;
    BusInfo input;  // the one audio bus of each direction
    BusInfo output;
};

// The module's record. [any thread]
extern const Vst3Variant vst3Variant;
