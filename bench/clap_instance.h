#pragma once
// One instance of the CLAP module for the benchmark, driven as a real-time
// host drives it: activated at the benchmark's rate and settled, with a
// process record, buffers and a one-event list set up once, so that the
// timed calls allocate nothing on the host's side.

#include <cstdint>
#include <memory>
#include <string>

#include "host/clap/clap_plugin.h"

namespace bench {

class ClapInstance {
public:
    // The plug-in `pluginId` (the module's first when empty), settled on
    // `gain` and `bias` (plain values) at `sampleRate`, with one port of
    // `channels` on each side; stops the program with a message when the
    // module or the instance refuses.
    ClapInstance(const host::ClapModule& module, double sampleRate, double gain, double bias,
                 const std::string& pluginId = "", uint32_t channels = 1);

    // A PARAM_VALUE of `id` at frame 0 with the next block, or none.
    void setChange(clap_id id, double plain);
    void clearChange() { changed_ = false; }

    // One block: input[c] into output[c] for each channel.
    void process(const float* const* input, float* const* output, uint32_t frames);
    void process(const float* input, float* output, uint32_t frames) { process(&input, &output, frames); }

private:
    static uint32_t size(const clap_input_events* list);
    static const clap_event_header* get(const clap_input_events* list, uint32_t index);
    static bool push(const clap_output_events*, const clap_event_header*) { return false; }

    host::ClapHost host_;
    std::unique_ptr<host::ClapPlugin> plugin_;
    clap_event_param_value change_{};
    bool changed_ = false;
    clap_input_events in_{this, size, get};
    clap_output_events out_{this, push};
    uint32_t channels_ = 1;
    float* inputChannels_[2] = {};
    float* outputChannels_[2] = {};
    clap_audio_buffer input_{}, output_{};
    clap_process process_{};
};

}  // namespace bench
