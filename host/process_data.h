#pragma once
// Builds the ProcessData of one process call: buses of channel buffers, the
// sample count and the parameter-change lists. The built record points into
// the builder, so it stays valid while the builder lives and is not changed.

#include <vector>

#include "abi/abi.h"

namespace host {

class ProcessDataBuilder {
public:
    ProcessDataBuilder& samples(int32_t count);
    // Appends a bus with these channel buffers (none for a bus of 0 channels).
    ProcessDataBuilder& inputBus(std::vector<float*> channels);
    ProcessDataBuilder& outputBus(std::vector<float*> channels);
    ProcessDataBuilder& inputChanges(IParameterChanges* changes);
    ProcessDataBuilder& outputChanges(IParameterChanges* changes);
    ProcessDataBuilder& processMode(int32_t mode);
    ProcessDataBuilder& sampleSize(int32_t size);

    // The record, assembled from everything given so far.
    ProcessData& build();

private:
    std::vector<std::vector<float*>> inputChannels_, outputChannels_;
    std::vector<AudioBusBuffers> inputs_, outputs_;
    ProcessData data_{};
};

}  // namespace host
