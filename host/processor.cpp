/*
 * Creates a plug-in's component and drives it through its life: initialize, activate buses, set
 * up, activate, process, and back down. start() runs the steps in that order and stops at the
 * first failure, while stop() undoes what active_ and initialized_ record, so state changes should
 * go through the methods that keep those flags. The process overloads taking buffers build a
 * ProcessData and end in the one that passes it to the audio interface.
 */
#include "host/processor.h"

#include <algorithm>

#include "host/process_data.h"
#include "host/result.h"
#include "host/text.h"

namespace host {

Processor::Processor(Ref<IComponent> component) : component_(std::move(component)) {
    // Queries the member, since the parameter has been moved from.
    if (component_) audio_ = AudioProcessor(component_.query<IAudioProcessor>());
}

std::unique_ptr<Processor> Processor::create(const PluginFactory& factory, const Tuid& cid, std::string* error) {
    tresult result = kResultOk;
    Ref<IComponent> component = factory.create<IComponent>(cid, &result);
    if (!component) {
        if (error) *error = "the factory creates no IComponent of class " + identifierHex(cid) + " (" + resultName(result) + ")";
        return nullptr;
    }
    auto processor = std::make_unique<Processor>(std::move(component));
    if (!processor->ok()) {
        if (error) *error = "class " + identifierHex(cid) + " answers no IAudioProcessor";
        return nullptr;
    }
    return processor;
}

Processor::~Processor() { stop(); }

tresult Processor::initialize() { return initialize(hostApplication_.context()); }

tresult Processor::initialize(FUnknown* context) {
    const tresult result = component_.initialize(context);
    // Any other answer leaves the flag alone, so stop() won't terminate a component that refused
    // to initialize.
    if (result == kResultOk) initialized_ = true;
    return result;
}

tresult Processor::terminate() {
    // Cleared whatever the component answers, so the destructor doesn't terminate it a second
    // time.
    initialized_ = false;
    return component_.terminate();
}

// Switches bus 0 of each direction. The output call is made even if the input one fails, and the
// input's failure is the one reported.
tresult Processor::activateBuses(bool input, bool output) {
    const tresult in = component_.activateBus(kAudio, kInput, 0, input);
    const tresult out = component_.activateBus(kAudio, kOutput, 0, output);
    return in != kResultOk ? in : out;
}

tresult Processor::setupProcessing(const ProcessorSetup& setup) {
    ProcessSetup record{};
    record.processMode = setup.processMode;
    record.symbolicSampleSize = setup.sampleSize;
    record.maxSamplesPerBlock = setup.maxSamplesPerBlock;
    record.sampleRate = setup.sampleRate;
    return audio_.setupProcessing(&record);
}

tresult Processor::setActive(bool active) {
    const tresult result = component_.setActive(active);
    if (result == kResultOk) active_ = active;
    return result;
}

// A failure part way undoes nothing; the flags still tell stop() or the destructor what to take
// down.
tresult Processor::start(const ProcessorSetup& setup) {
    tresult result = initialize();
    if (result != kResultOk) return result;
    result = activateBuses(setup.inputBusActive, setup.outputBusActive);
    if (result != kResultOk) return result;
    result = setupProcessing(setup);
    if (result != kResultOk) return result;
    return setActive(true);
}

// Delivers the points in a block of 0 samples without buses, then switches the component off and
// on again. `changes` must outlive the process call, because the block holds a pointer to it.
tresult Processor::settleOn(const std::vector<ParameterPoint>& points) {
    ParameterChanges changes(points);
    ProcessDataBuilder block;
    block.samples(0).inputChanges(changes.changes());
    tresult result = process(block.build());
    if (result != kResultOk) return result;
    result = setActive(false);
    if (result != kResultOk) return result;
    return setActive(true);
}

// Deactivates before terminating. active_ is cleared even if the component refuses, so a repeated
// call does nothing more.
void Processor::stop() {
    if (active_) setActive(false);
    active_ = false;
    if (initialized_) terminate();
}

tresult Processor::process(const float* const* inputs, float* const* outputs, int32_t channels, int32_t samples,
                           IParameterChanges* changes, IParameterChanges* outputChanges) {
    // A negative channel count becomes 0, giving two buses without channels.
    const size_t count = static_cast<size_t>(std::max<int32_t>(channels, 0));
    std::vector<float*> in(count), out(outputs, outputs + count);
    // VST3 hands inputs as writable pointers.
    for (size_t c = 0; c < count; ++c) in[c] = const_cast<float*>(inputs[c]);
    // The record points into this builder, which therefore has to live until process returns.
    ProcessDataBuilder block;
    block.samples(samples).inputBus(std::move(in)).outputBus(std::move(out)).inputChanges(changes).outputChanges(
        outputChanges);
    return process(block.build());
}

tresult Processor::process(const float* input, float* output, int32_t samples, IParameterChanges* changes,
                           IParameterChanges* outputChanges) {
    // The address of each parameter serves as an array of one channel.
    return process(&input, &output, 1, samples, changes, outputChanges);
}

tresult Processor::processInPlace(float* samples, int32_t count, IParameterChanges* changes) {
    return process(samples, samples, count, changes);
}

tresult Processor::process(ProcessData& data) { return audio_.process(&data); }

std::vector<float> Processor::run(const std::vector<float>& input, int32_t blockSize) {
    std::vector<float> output(input.size(), 0.0f);
    // At least 1, as a step of 0 would never end the loop. With 10 samples and a block size of 4
    // the blocks are 4, 4 and 2.
    const size_t step = static_cast<size_t>(std::max<int32_t>(blockSize, 1));
    for (size_t offset = 0; offset < input.size(); offset += step) {
        const size_t count = std::min(step, input.size() - offset);
        process(input.data() + offset, output.data() + offset, static_cast<int32_t>(count));
    }
    return output;
}

}  // namespace host
