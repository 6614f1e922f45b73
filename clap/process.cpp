// One block of audio: the events taken at their frames, the engine run
// between them, all with flush-to-zero on (core/float_mode.h).

#include "clap/instance.h"
#include "clap/values.h"
#include "core/float_mode.h"

// The one channel of the block's one port on a side, or null when the host
// sent anything else: no port or more than one, not one channel, no 32-bit
// buffer.
template <class Buffer>
static float* monoChannel(Buffer* buffers, uint32_t count) {
    if (count != 1 || !buffers || buffers[0].channel_count != 1 || !buffers[0].data32) return nullptr;
    return buffers[0].data32[0];
}

template <class Sample>
static void fillZero(Sample* samples, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) samples[i] = 0;
}

// Every channel of a port, as constant_mask bits.
static uint64_t allChannels(uint32_t channels) { return channels >= 64 ? ~uint64_t{0} : (uint64_t{1} << channels) - 1; }

// Zero-fills every output channel the host gave a buffer for, in the sample
// size that buffer holds, and marks the ports constant. A plain loop, so the
// audio thread calls no library function even here; out of line and cold,
// away from the engine's path.
__attribute__((noinline, cold)) static void writeSilence(const clap_process* process) {
    if (!process->audio_outputs) return;
    for (uint32_t b = 0; b < process->audio_outputs_count; ++b) {
        clap_audio_buffer* port = &process->audio_outputs[b];
        port->constant_mask = allChannels(port->channel_count);
        for (uint32_t c = 0; c < port->channel_count; ++c) {
            if (port->data32) {
                if (float* samples = port->data32[c]) fillZero(samples, process->frames_count);
            } else if (port->data64) {
                if (double* samples = port->data64[c]) fillZero(samples, process->frames_count);
            }
        }
    }
}

// Whether every sample is exactly 0 (-0 too). Playing audio leaves at its
// first sample; only a silent block is looked at to its end, and a plain
// loop over it costs next to nothing beside the engine's work.
static bool allZero(const float* samples, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (samples[i] != 0.0f) return false;
    return true;
}

// The engine from frame `from` to frame `to`, when the block runs it.
static void runTo(ClapInstance* instance, const float* input, float* output, uint32_t from, uint32_t to) {
    if (!output || to <= from) return;
    const float* inputs[1] = {input + from};
    float* outputs[1] = {output + from};
    linkedEngineProcess(&instance->engine, inputs, outputs, to - from);
}

clap_process_status clapProcess(const clap_plugin* plugin, const clap_process* process) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || !process) return CLAP_PROCESS_ERROR;
    const HostFloatMode hostMode = enterFlushToZero();
    clapExchangeAtEdge(instance);

    const uint32_t frames = process->frames_count;
    const float* input = monoChannel(process->audio_inputs, process->audio_inputs_count);
    float* output = monoChannel(process->audio_outputs, process->audio_outputs_count);
    const bool runs = input && output && lockedFlag(&instance->active);
    if (!runs) output = nullptr;

    // Events arrive sorted; one that is not, or lies past the block, is taken
    // at the frame already reached or at the block's end.
    const clap_input_events* events = process->in_events;
    const uint32_t count = events && events->size && events->get ? events->size(events) : 0;
    uint32_t reached = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header* event = events->get(events, i);
        if (!event) continue;
        const uint32_t at = event->time < frames ? event->time : frames;
        if (at > reached) {
            runTo(instance, input, output, reached, at);
            reached = at;
        }
        clapTakeEvent(instance, event);
    }
    runTo(instance, input, output, reached, frames);
    // A silent output is marked constant, and the host may stop sending
    // blocks while the input is quiet too: the engine then has nothing left
    // to say (its tail and any glide over silence give samples other than 0).
    if (runs)
        process->audio_outputs[0].constant_mask = allZero(output, frames) ? 1 : 0;
    else
        writeSilence(process);

    clapExchangeAtEdge(instance);
    restoreFloatMode(hostMode);
    return CLAP_PROCESS_CONTINUE_IF_NOT_QUIET;
}
