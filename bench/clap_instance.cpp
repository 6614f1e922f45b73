/*
 * Routes each block through one CLAP process record whose buffers and event lists point back into
 * the object, so a call only refreshes channel pointers and the frame count. The plug-in learns of
 * a parameter change by calling size and get during the block. Because of those inner pointers,
 * the object must stay at the address where it was built.
 */
#include "clap_instance.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

[[noreturn]] static void fail(const std::string& why) {
    std::fprintf(stderr, "emberdrive-bench: %s\n", why.c_str());
    std::exit(1);
}

ClapInstance::ClapInstance(const host::ClapModule& module, double sampleRate, double gain, double bias,
                           const std::string& pluginId, uint32_t channels)
    : channels_(channels) {
    // The channel pointer arrays hold two entries, so a larger count would overrun them.
    if (channels < 1 || channels > 2) fail("the benchmark drives one or two channels");
    std::string error;
    plugin_ = host::ClapPlugin::create(module, host_, &error, pluginId);
    if (!plugin_) fail(error);
    host::ClapInputEvents values;
    values.addParamValue(0, 0x686af6ff, gain);
    values.addParamValue(0, 0x03b15d59, bias);
    // Sent before start, so the plug-in has both values before processing begins.
    plugin_->flush(values);
    if (!plugin_->start(sampleRate, 4096)) fail("the CLAP instance does not start");
    input_ = {inputChannels_, nullptr, channels, 0, 0};
    output_ = {outputChannels_, nullptr, channels, 0, 0};
    // In CLAP, -1 means no steady time is available.
    process_.steady_time = -1;
    process_.audio_inputs = &input_;
    process_.audio_outputs = &output_;
    process_.audio_inputs_count = 1;
    process_.audio_outputs_count = 1;
    process_.in_events = &in_;
    process_.out_events = &out_;
}

// A second call replaces the first; the change repeats with each block until clearChange.
void ClapInstance::setChange(clap_id id, double plain) {
    change_ = host::clapParamValue(0, id, plain);
    changed_ = true;
}

uint32_t ClapInstance::size(const clap_input_events* list) {
    return static_cast<const ClapInstance*>(list->ctx)->changed_ ? 1 : 0;
}

const clap_event_header* ClapInstance::get(const clap_input_events* list, uint32_t index) {
    const ClapInstance* self = static_cast<const ClapInstance*>(list->ctx);
    return index == 0 && self->changed_ ? &self->change_.header : nullptr;
}

void ClapInstance::process(const float* const* input, float* const* output, uint32_t frames) {
    for (uint32_t c = 0; c < channels_; ++c) {
        // CLAP declares input channel pointers non-const too, hence the cast.
        inputChannels_[c] = const_cast<float*>(input[c]);
        outputChannels_[c] = output[c];
    }
    process_.frames_count = frames;
    plugin_->process(process_);
}

}  // namespace bench
