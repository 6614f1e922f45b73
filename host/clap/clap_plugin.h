#pragma once
// Drives one CLAP plug-in instance the way a host does: create and init,
// read its ports and parameters while inactive, activate, start processing,
// process blocks with parameter events, and undo it all in reverse order on
// destruction. Audio-thread calls are marked as such for the host's
// thread-check (the calling thread plays the audio thread).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "abi/clap.h"
#include "host/clap/clap_events.h"
#include "host/clap/clap_host.h"
#include "host/clap/clap_module.h"

namespace host {

struct ClapParameter {
    clap_id id;
    uint32_t flags;
    void* cookie;
    std::string name;
    std::string module;
    double min, max, defaultValue;
};

struct ClapPort {
    clap_id id;
    std::string name;
    uint32_t flags;
    uint32_t channels;
    std::string type;  // empty for a null port_type
    clap_id inPlacePair;
};

class ClapPlugin {
public:
    // create_plugin(`pluginId`, or the first descriptor's id when empty) and
    // init; null with one line in `error` when either refuses.
    static std::unique_ptr<ClapPlugin> create(const ClapModule& module, ClapHost& host, std::string* error,
                                              const std::string& pluginId = "");
    // stop_processing, deactivate and destroy, as far as needed.
    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    const clap_plugin* plugin() const { return plugin_; }
    // The plug-in's table for an extension, or null.
    const void* extension(const char* id) const;
    const clap_plugin_params* params() const { return params_; }
    const clap_plugin_audio_ports* audioPorts() const { return audioPorts_; }
    const clap_plugin_state* state() const { return state_; }

    // What the extensions describe, read at creation (the plug-in is inactive).
    const std::vector<ClapParameter>& parameters() const { return parameters_; }
    const std::vector<ClapPort>& inputPorts() const { return inputs_; }
    const std::vector<ClapPort>& outputPorts() const { return outputs_; }

    // params.get_value, value_to_text (into a buffer of `capacity` bytes) and
    // text_to_value; nothing when the plug-in refuses or has no params.
    std::optional<double> value(clap_id id) const;
    std::optional<std::string> valueText(clap_id id, double value, uint32_t capacity = 256) const;
    std::optional<double> textValue(clap_id id, const char* text) const;

    // activate on the main thread.
    bool activate(double sampleRate, uint32_t minFrames = 1, uint32_t maxFrames = 4096);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    // activate, then start_processing.
    bool start(double sampleRate, uint32_t maxFrames = 4096);
    void reset();
    bool active() const { return active_; }
    bool processing() const { return processing_; }

    // One block: `input` on every input channel, `output` as the first
    // channel of the first output port (other channels go to scratch); an
    // empty event list when `events` is null. `input` may equal `output`.
    clap_process_status process(const float* input, float* output, uint32_t frames,
                                const ClapInputEvents* events = nullptr, ClapOutputEvents* outEvents = nullptr);
    // One block with a buffer per channel: `inputs` and `outputs` hold the
    // channels of every port in port order. Input channels beyond `inputs`
    // read its last one; output channels beyond `outputs` go to scratch.
    // A channel's input may be its output.
    clap_process_status process(const std::vector<const float*>& inputs, const std::vector<float*>& outputs,
                                uint32_t frames, const ClapInputEvents* events = nullptr,
                                ClapOutputEvents* outEvents = nullptr);
    clap_process_status process(const clap_process& process);
    // params.flush: on the audio thread when active, else on the main thread.
    void flush(const ClapInputEvents& events, ClapOutputEvents* outEvents = nullptr);

    // state.save into memory (written in pieces of `chunk` bytes); nothing
    // when the plug-in refuses or has no state extension.
    std::optional<std::vector<uint8_t>> save(uint64_t chunk = UINT64_MAX) const;
    // state.load from memory, read in pieces of `chunk` bytes.
    bool load(const std::vector<uint8_t>& bytes, uint64_t chunk = UINT64_MAX) const;

private:
    ClapPlugin() = default;
    void readPorts();
    void readParameters();

    const clap_plugin* plugin_ = nullptr;
    const clap_plugin_params* params_ = nullptr;
    const clap_plugin_audio_ports* audioPorts_ = nullptr;
    const clap_plugin_state* state_ = nullptr;
    std::vector<ClapParameter> parameters_;
    std::vector<ClapPort> inputs_, outputs_;
    bool active_ = false;
    bool processing_ = false;
    int64_t steadyTime_ = 0;
    std::vector<std::vector<float>> scratch_;
};

// The calling thread plays the audio thread while one of these lives.
struct ClapAudioThread {
    ClapAudioThread() { ClapHost::enterAudioThread(); }
    ~ClapAudioThread() { ClapHost::leaveAudioThread(); }
    ClapAudioThread(const ClapAudioThread&) = delete;
    ClapAudioThread& operator=(const ClapAudioThread&) = delete;
};

}  // namespace host
