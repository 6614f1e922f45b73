/*
 * Collects the arguments of one process call and lays them out as a ProcessData record. The scalar
 * setters write straight into the record, while the bus setters only queue lists of channel
 * pointers. build() then turns those lists into bus structures and links them in, so it has to
 * come after the last bus is added.
 */
#include "host/process_data.h"

namespace host {

ProcessDataBuilder& ProcessDataBuilder::samples(int32_t count) {
    data_.numSamples = count;
    return *this;
}

ProcessDataBuilder& ProcessDataBuilder::inputBus(std::vector<float*> channels) {
    inputChannels_.push_back(std::move(channels));
    return *this;
}

ProcessDataBuilder& ProcessDataBuilder::outputBus(std::vector<float*> channels) {
    outputChannels_.push_back(std::move(channels));
    return *this;
}

ProcessDataBuilder& ProcessDataBuilder::inputChanges(IParameterChanges* changes) {
    data_.inputParameterChanges = changes;
    return *this;
}

ProcessDataBuilder& ProcessDataBuilder::outputChanges(IParameterChanges* changes) {
    data_.outputParameterChanges = changes;
    return *this;
}

ProcessDataBuilder& ProcessDataBuilder::processMode(int32_t mode) {
    data_.processMode = mode;
    return *this;
}

ProcessDataBuilder& ProcessDataBuilder::sampleSize(int32_t size) {
    data_.symbolicSampleSize = size;
    return *this;
}

// Each bus borrows the pointer array of its channel list, so the lists must outlive the record.
// Reassigning `buses` from scratch lets a repeated build() replace the earlier buses instead of
// adding to them.
static void assemble(std::vector<std::vector<float*>>& channels, std::vector<AudioBusBuffers>& buses) {
    buses.assign(channels.size(), AudioBusBuffers{});
    for (size_t i = 0; i < channels.size(); ++i) {
        buses[i].numChannels = static_cast<int32_t>(channels[i].size());
        buses[i].channelBuffers32 = channels[i].empty() ? nullptr : channels[i].data();
    }
}

ProcessData& ProcessDataBuilder::build() {
    assemble(inputChannels_, inputs_);
    assemble(outputChannels_, outputs_);
    data_.numInputs = static_cast<int32_t>(inputs_.size());
    data_.numOutputs = static_cast<int32_t>(outputs_.size());
    data_.inputs = inputs_.empty() ? nullptr : inputs_.data();
    data_.outputs = outputs_.empty() ? nullptr : outputs_.data();
    return data_;
}

}  // namespace host
