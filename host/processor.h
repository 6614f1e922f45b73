#pragma once
// Drives an audio processor the way a host does: initialize, activate the
// buses, set up processing, activate, process blocks, and undo it all in
// reverse order on destruction.

#include <memory>
#include <string>
#include <vector>

#include "host/audio_processor.h"
#include "host/component.h"
#include "host/factory.h"
#include "host/host_application.h"
#include "host/parameter_changes.h"

namespace host {

struct ProcessorSetup {
    double sampleRate = 48000.0;
    int32_t maxSamplesPerBlock = 4096;
    int32_t processMode = kRealtime;
    int32_t sampleSize = kSample32;
    bool inputBusActive = true;
    bool outputBusActive = true;
};

class Processor {
public:
    // Takes a component and asks it for IAudioProcessor; check ok().
    explicit Processor(Ref<IComponent> component);
    // Creates the component of class `cid` (for IComponent) from the factory;
    // null with one line in `error` when the factory or the object refuses.
    static std::unique_ptr<Processor> create(const PluginFactory& factory, const Tuid& cid, std::string* error);
    ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    bool ok() const { return component_ && audio_; }
    const Component& component() const { return component_; }
    const AudioProcessor& audioProcessor() const { return audio_; }
    HostApplication& hostApplication() { return hostApplication_; }

    // Each step by itself; the object remembers what to undo.
    tresult initialize();  // with this object's HostApplication
    tresult initialize(FUnknown* context);
    tresult terminate();
    // activateBus for audio input 0 and audio output 0, in that order; the
    // first refusal is the answer.
    tresult activateBuses(bool input, bool output);
    tresult setupProcessing(const ProcessorSetup& setup);
    tresult setActive(bool active);

    // initialize, activateBuses, setupProcessing, setActive(true): the first
    // refusal stops and is the answer.
    tresult start(const ProcessorSetup& setup = {});
    // setActive(false) if active, then terminate if initialized.
    void stop();
    // Starts the processor on `points` instead of gliding to them: they go
    // in a block of no samples, then a second activation settles every
    // parameter on its latest value. The first refusal is the answer.
    tresult settleOn(const std::vector<ParameterPoint>& points);

    // One block of one input bus and one output bus of `channels` channels
    // each (the processor's arrangement: 1 for mono, 2 for stereo); an input
    // channel may equal its output channel for in-place processing.
    tresult process(const float* const* inputs, float* const* outputs, int32_t channels, int32_t samples,
                    IParameterChanges* changes = nullptr, IParameterChanges* outputChanges = nullptr);
    // The same for one mono input and one mono output.
    tresult process(const float* input, float* output, int32_t samples, IParameterChanges* changes = nullptr,
                    IParameterChanges* outputChanges = nullptr);
    tresult processInPlace(float* samples, int32_t count, IParameterChanges* changes = nullptr);
    tresult process(ProcessData& data);

    // A whole signal in blocks of `blockSize` (the last one shorter), without
    // parameter changes.
    std::vector<float> run(const std::vector<float>& input, int32_t blockSize);

private:
    HostApplication hostApplication_;
    Component component_;
    AudioProcessor audio_;
    bool initialized_ = false;
    bool active_ = false;
};

}  // namespace host
