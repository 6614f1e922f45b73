/*
 * Typed wrappers over two plug-in interfaces: each method calls through the held interface's
 * function table, passing get() as the object, and hands the result back unchanged. Nothing is
 * checked, cached or converted here, so callers test each tresult themselves and keep the call
 * order VST 3 asks for.
 */
#pragma once
// IAudioProcessor and IProcessContextRequirements.

#include "host/interface.h"

namespace host {

class AudioProcessor : public Interface<IAudioProcessor> {
public:
    using Interface::Interface;

    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) const {
        return table()->setBusArrangements(get(), inputs, numIns, outputs, numOuts);
    }
    tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement* arrangement) const {
        return table()->getBusArrangement(get(), direction, index, arrangement);
    }
    tresult canProcessSampleSize(int32_t size) const { return table()->canProcessSampleSize(get(), size); }
    uint32_t getLatencySamples() const { return table()->getLatencySamples(get()); }
    // VST 3 expects this while the component is inactive, and setProcessing(true) after
    // activation, before the first process call.
    tresult setupProcessing(ProcessSetup* setup) const { return table()->setupProcessing(get(), setup); }
    tresult setProcessing(TBool state) const { return table()->setProcessing(get(), state); }
    tresult process(ProcessData* data) const { return table()->process(get(), data); }
    uint32_t getTailSamples() const { return table()->getTailSamples(get()); }
};

class ProcessContextRequirements : public Interface<IProcessContextRequirements> {
public:
    using Interface::Interface;

    uint32_t getProcessContextRequirements() const { return table()->getProcessContextRequirements(get()); }
};

}  // namespace host
