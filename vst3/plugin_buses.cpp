// The processor's two buses: one audio input, one audio output, each of the
// variant's channels and arrangement (mono, or left and right), no event
// buses, and no arrangement but the variant's on both.

#include "vst3/plugin.h"
#include "vst3/variant.h"

// The bus that the VST3 arguments name, or null for a refusal; `isInput`
// tells which one it is.
static const BusInfo* findBus(int32_t type, int32_t dir, int32_t index, bool* isInput) {
    if (type != kAudio || index != 0) return nullptr;
    *isInput = dir == kInput;
    if (dir == kInput) return &vst3Variant.input;
    if (dir == kOutput) return &vst3Variant.output;
    return nullptr;
}

int32_t pluginGetBusCount(IComponent*, int32_t type, int32_t dir) {
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult pluginGetBusInfo(IComponent*, int32_t type, int32_t dir, int32_t index, BusInfo* bus) {
    bool isInput = false;
    const BusInfo* found = findBus(type, dir, index, &isInput);
    if (!found || !bus) return kInvalidArgument;
    *bus = *found;
    return kResultOk;
}

tresult pluginActivateBus(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state) {
    bool isInput = false;
    if (!findBus(type, dir, index, &isInput)) return kInvalidArgument;
    Plugin* plugin = pluginFromComponent(self);
    if (isInput)
        plugin->inputBusActive = state;
    else
        plugin->outputBusActive = state;
    return kResultOk;
}

tresult pluginSetBusArrangements(IAudioProcessor*, SpeakerArrangement* inputs, int32_t numIns,
                                 SpeakerArrangement* outputs, int32_t numOuts) {
    if (numIns < 0 || numOuts < 0) return kInvalidArgument;
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
    const SpeakerArrangement only = vst3Variant.arrangement;
    if (numIns == 1 && numOuts == 1 && inputs[0] == only && outputs[0] == only) return kResultOk;
    return kResultFalse;
}

tresult pluginGetBusArrangement(IAudioProcessor*, int32_t dir, int32_t index, SpeakerArrangement* arr) {
    if ((dir != kInput && dir != kOutput) || index != 0 || !arr) return kInvalidArgument;
    *arr = vst3Variant.arrangement;
    return kResultOk;
}
