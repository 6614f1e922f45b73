/*
 * Takes one plug-in instance through its life and turns C++ vectors and optionals into the C
 * structures its functions expect. create makes and initializes the instance, then reads the port
 * and parameter lists once; process later lays out its buffers from those port lists. active_ and
 * processing_ record what the plug-in agreed to, and the destructor and flush act on them. Calls
 * that belong to the audio thread are wrapped in a ClapAudioThread, which marks the calling thread
 * until the scope ends.
 */
#include "host/clap/clap_plugin.h"

#include <algorithm>
#include <cstring>

#include "host/clap/clap_streams.h"

namespace host {

// A fixed-size name field the plug-in filled, read up to its NUL or its end.
template <size_t N>
static std::string fieldText(const char (&field)[N]) {
    // A name that fills the whole field has no NUL, so the length is bounded by N.
    return std::string(field, strnlen(field, N));
}

std::unique_ptr<ClapPlugin> ClapPlugin::create(const ClapModule& module, ClapHost& host, std::string* error,
                                               const std::string& pluginId) {
    const clap_plugin_factory* factory = module.pluginFactory();
    if (!factory) {
        if (error) *error = module.path() + " has no plug-in factory";
        return nullptr;
    }
    std::string id = pluginId;
    if (id.empty()) {
        const clap_plugin_descriptor* descriptor = module.descriptor(0);
        if (!descriptor || !descriptor->id) {
            if (error) *error = module.path() + " describes no plug-in";
            return nullptr;
        }
        // Copied into a string of our own, which also serves the error messages below.
        id = descriptor->id;
    }
    const clap_plugin* plugin = factory->create_plugin(factory, host.host(), id.c_str());
    if (!plugin) {
        if (error) *error = module.path() + " refuses to create " + id;
        return nullptr;
    }
    std::unique_ptr<ClapPlugin> result(new ClapPlugin);
    // Stored before init so that the early return below destroys the instance. Both state flags
    // are still false then, so the destructor goes straight to destroy.
    result->plugin_ = plugin;
    if (!plugin->init(plugin)) {
        if (error) *error = id + ": init failed";
        return nullptr;  // the destructor destroys it
    }
    // Extensions are asked for only once init has succeeded. The two read calls below depend on
    // these pointers and do nothing for a null one.
    result->params_ = static_cast<const clap_plugin_params*>(result->extension(CLAP_EXT_PARAMS));
    result->audioPorts_ = static_cast<const clap_plugin_audio_ports*>(result->extension(CLAP_EXT_AUDIO_PORTS));
    result->state_ = static_cast<const clap_plugin_state*>(result->extension(CLAP_EXT_STATE));
    result->readPorts();
    result->readParameters();
    return result;
}

ClapPlugin::~ClapPlugin() {
    // The order matters: processing must stop before deactivation, and both must come before
    // destroy.
    if (processing_) stopProcessing();
    if (active_) deactivate();
    plugin_->destroy(plugin_);
}

const void* ClapPlugin::extension(const char* id) const { return plugin_->get_extension(plugin_, id); }

void ClapPlugin::readPorts() {
    // Without the extension both lists stay empty, and process then hands over no audio buffers at
    // all.
    if (!audioPorts_) return;
    for (bool isInput : {true, false}) {
        std::vector<ClapPort>& ports = isInput ? inputs_ : outputs_;
        const uint32_t count = audioPorts_->count(plugin_, isInput);
        for (uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info info{};
            if (!audioPorts_->get(plugin_, i, isInput, &info)) continue;
            ports.push_back({info.id, fieldText(info.name), info.flags, info.channel_count,
                             info.port_type ? info.port_type : "", info.in_place_pair});
        }
    }
}

void ClapPlugin::readParameters() {
    if (!params_) return;
    const uint32_t count = params_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info info{};
        // A refused entry is skipped, so a place in parameters_ need not be the plug-in's own
        // index: if index 1 of 3 is refused, index 2 lands at place 1. Identify parameters by id.
        if (!params_->get_info(plugin_, i, &info)) continue;
        parameters_.push_back({info.id, info.flags, info.cookie, fieldText(info.name), fieldText(info.module),
                               info.min_value, info.max_value, info.default_value});
    }
}

std::optional<double> ClapPlugin::value(clap_id id) const {
    double v = 0.0;
    if (!params_ || !params_->get_value(plugin_, id, &v)) return std::nullopt;
    return v;
}

std::optional<std::string> ClapPlugin::valueText(clap_id id, double value, uint32_t capacity) const {
    if (!params_) return std::nullopt;
    // With a capacity of 8 the buffer has 9 bytes; the plug-in is told 8, and buffer[8] must still
    // hold the mark afterwards.
    std::vector<char> buffer(capacity + 1, '\x7f');  // one byte more, to see a write past the end
    if (!params_->value_to_text(plugin_, id, value, buffer.data(), capacity)) return std::nullopt;
    // An overrun gives a text of its own, so that a caller can tell it from a refusal, which gives
    // nothing.
    if (buffer[capacity] != '\x7f') return std::string("(wrote past the buffer)");
    return std::string(buffer.data(), strnlen(buffer.data(), capacity));
}

std::optional<double> ClapPlugin::textValue(clap_id id, const char* text) const {
    double v = 0.0;
    if (!params_ || !params_->text_to_value(plugin_, id, text, &v)) return std::nullopt;
    return v;
}

bool ClapPlugin::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    // Takes the plug-in's answer, so after a refused activation the destructor does not call
    // deactivate.
    active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
    return active_;
}

void ClapPlugin::deactivate() {
    plugin_->deactivate(plugin_);
    active_ = false;
}

bool ClapPlugin::startProcessing() {
    ClapAudioThread audio;
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void ClapPlugin::stopProcessing() {
    ClapAudioThread audio;
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

bool ClapPlugin::start(double sampleRate, uint32_t maxFrames) {
    // startProcessing runs only if activate succeeded. If it is the one to refuse, the result is
    // false but the plug-in stays active until deactivate or the destructor.
    return activate(sampleRate, 1, maxFrames) && startProcessing();
}

void ClapPlugin::reset() {
    ClapAudioThread audio;
    plugin_->reset(plugin_);
}

clap_process_status ClapPlugin::process(const float* input, float* output, uint32_t frames,
                                        const ClapInputEvents* events, ClapOutputEvents* outEvents) {
    // One-element lists are enough: the overload below repeats the last input for each further
    // channel and sends the further outputs to scratch.
    return process(std::vector<const float*>{input}, std::vector<float*>{output}, frames, events, outEvents);
}

clap_process_status ClapPlugin::process(const std::vector<const float*>& inputs, const std::vector<float*>& outputs,
                                        uint32_t frames, const ClapInputEvents* events, ClapOutputEvents* outEvents) {
    // Channel pointer arrays per port, built before any pointer into them is
    // taken.
    std::vector<std::vector<float*>> inChannels, outChannels;
    // Counts channels across ports, not within one. Two stereo ports given the inputs {a, b, c}
    // read a, b and then c, c, as the index stops at the last input.
    size_t given = 0;
    for (const ClapPort& port : inputs_) {
        std::vector<float*> channels;
        for (uint32_t c = 0; c < port.channels; ++c, ++given) {
            const float* samples = inputs.empty() ? nullptr : inputs[std::min(given, inputs.size() - 1)];
            // The CLAP buffer has a single non-const pointer type for inputs and outputs, hence
            // the cast.
            channels.push_back(const_cast<float*>(samples));
        }
        inChannels.push_back(std::move(channels));
    }
    // next counts the scratch buffers used in this block, while given again counts channels across
    // ports. One stereo port with a single output writes channel 0 there and channel 1 to
    // scratch_[0].
    size_t next = 0;
    given = 0;
    for (const ClapPort& port : outputs_) {
        std::vector<float*> channels;
        for (uint32_t c = 0; c < port.channels; ++c, ++given) {
            if (given < outputs.size()) {
                channels.push_back(outputs[given]);
                continue;
            }
            // Growing scratch_ moves its inner vectors but not their samples, so pointers already
            // handed out in this loop stay valid.
            if (next == scratch_.size()) scratch_.emplace_back();
            // Scratch buffers only grow and are kept between blocks without clearing, so they can
            // hold samples of an earlier block.
            if (scratch_[next].size() < frames) scratch_[next].resize(frames);
            channels.push_back(scratch_[next++].data());
        }
        outChannels.push_back(std::move(channels));
    }
    std::vector<clap_audio_buffer> inBuffers, outBuffers;
    for (size_t p = 0; p < inputs_.size(); ++p)
        inBuffers.push_back({inChannels[p].data(), nullptr, inputs_[p].channels, 0, 0});
    for (size_t p = 0; p < outputs_.size(); ++p)
        outBuffers.push_back({outChannels[p].data(), nullptr, outputs_[p].channels, 0, 0});

    // Stand in for absent lists, so the plug-in gets a valid list in both directions. They must
    // live until process returns, because the block points to them.
    ClapInputEvents none;
    ClapOutputEvents ignored;
    clap_process block{};
    block.steady_time = steadyTime_;
    block.frames_count = frames;
    block.transport = nullptr;
    block.audio_inputs = inBuffers.data();
    block.audio_outputs = outBuffers.data();
    block.audio_inputs_count = static_cast<uint32_t>(inBuffers.size());
    block.audio_outputs_count = static_cast<uint32_t>(outBuffers.size());
    block.in_events = events ? events->list() : none.list();
    block.out_events = outEvents ? outEvents->list() : ignored.list();
    // The block carries the time of its first frame: two blocks of 512 frames start at 0 and 512.
    // The count moves on whatever status the plug-in returns, and reset does not rewind it.
    steadyTime_ += frames;
    return process(block);
}

// Passes the block on as it is; a caller that fills its own also chooses its steady_time, as
// steadyTime_ is neither read nor advanced here.
clap_process_status ClapPlugin::process(const clap_process& block) {
    ClapAudioThread audio;
    return plugin_->process(plugin_, &block);
}

void ClapPlugin::flush(const ClapInputEvents& events, ClapOutputEvents* outEvents) {
    if (!params_) return;
    ClapOutputEvents ignored;
    const clap_output_events* out = outEvents ? outEvents->list() : ignored.list();
    // The branches make the same call; they differ only in what the host's thread-check answers
    // during it.
    if (active_) {
        ClapAudioThread audio;
        params_->flush(plugin_, events.list(), out);
    } else {
        params_->flush(plugin_, events.list(), out);
    }
}

std::optional<std::vector<uint8_t>> ClapPlugin::save(uint64_t chunk) const {
    if (!state_) return std::nullopt;
    ClapOutStream stream;
    stream.chunk = chunk;
    // A refusal drops whatever was already written. With a chunk of 3, a plug-in saving 10 bytes
    // has to write four times: 3, 3, 3 and 1.
    if (!state_->save(plugin_, stream.stream())) return std::nullopt;
    return stream.bytes();
}

bool ClapPlugin::load(const std::vector<uint8_t>& bytes, uint64_t chunk) const {
    if (!state_) return false;
    // The stream keeps its own copy of the bytes and starts at the first one, so the same state
    // can be loaded again.
    ClapInStream stream(bytes);
    stream.chunk = chunk;
    return state_->load(plugin_, stream.stream());
}

}  // namespace host
