// One block of audio: parameter intake at both edges, the engine over the
// whole block (it cuts its own chunks), all with subnormals flushed to zero
// (core/float_mode.h).

#include "core/float_mode.h"
#include "vst3/plugin.h"
#include "vst3/plugin_params.h"
#include "vst3/variant.h"

// The channels that a side of the block carries: those of the one bus, among
// any number of buses, that has channels. False for anything the variant's
// arrangement does not produce: no such bus, more than one, a channel count
// other than the variant's, or arrays or buffers the host left empty.
// Nothing is stored past the variant's count, which fits the record's
// arrays (vst3/variant.cpp).
template <class Channel>
static bool collectChannels(const AudioBusBuffers* buses, int32_t busCount, Channel* channels) {
    if (busCount < 0 || (busCount > 0 && !buses)) return false;
    const uint32_t count = vst3Variant.channels;
    const AudioBusBuffers* carrier = nullptr;
    for (int32_t b = 0; b < busCount; ++b) {
        if (buses[b].numChannels <= 0) continue;
        if (carrier || buses[b].numChannels != static_cast<int32_t>(count) || !buses[b].channelBuffers32) return false;
        carrier = &buses[b];
    }
    if (!carrier) return false;
    // A refusal may leave some pointers stored; nothing reads them before
    // the next block that collects all of them.
    for (uint32_t c = 0; c < count; ++c) {
        float* channel = carrier->channelBuffers32[c];
        if (!channel) return false;
        channels[c] = channel;
    }
    return true;
}

template <class Sample>
static void fillZero(Sample* samples, int32_t count) {
    for (int32_t i = 0; i < count; ++i) samples[i] = 0;
}

// Zero-fills every output channel the host gave a buffer for, in the sample
// size the block says its buffers hold: a 64-bit block, which the set-up
// refuses but a host may send anyway, gets doubles, never floats. A plain
// loop, so the audio thread calls no library function even here. Out of
// line, so that its loops do not weigh on the call that runs the engine.
__attribute__((noinline, cold)) static void writeSilence(const ProcessData* data) {
    if (data->numSamples <= 0 || data->numOutputs <= 0 || !data->outputs) return;
    const bool doubles = data->symbolicSampleSize == kSample64;
    for (int32_t b = 0; b < data->numOutputs; ++b) {
        const AudioBusBuffers* bus = &data->outputs[b];
        if (bus->numChannels <= 0 || !bus->channelBuffers32) continue;
        for (int32_t c = 0; c < bus->numChannels; ++c) {
            if (doubles) {
                if (double* samples = bus->channelBuffers64[c]) fillZero(samples, data->numSamples);
            } else {
                if (float* samples = bus->channelBuffers32[c]) fillZero(samples, data->numSamples);
            }
        }
    }
}

// True when the block was the variant's block the engine can run on; the
// channel pointers are then in the record. A refused output side may leave
// the input side's pointers there, to the same effect.
static bool collectChannels(Plugin* plugin, const ProcessData* data) {
    return collectChannels(data->inputs, data->numInputs, plugin->inputChannels) &&
           collectChannels(data->outputs, data->numOutputs, plugin->outputChannels);
}

tresult pluginProcess(IAudioProcessor* self, ProcessData* data) {
    Plugin* plugin = pluginFromAudioProcessor(self);
    const HostFloatMode hostMode = enterFlushToZero();
    const BlockChanges changes = blockChanges(data);
    processParams(plugin, changes, true);
    // A block that is not the variant's block of floats (a missing buffer,
    // channels more or fewer than the variant's, 64-bit samples) is answered as an
    // inactive processor answers any block: with silence, and with the engine
    // left as it was.
    if (data && plugin->active && data->numSamples > 0 && data->symbolicSampleSize != kSample64 &&
        collectChannels(plugin, data))
        linkedEngineProcess(&plugin->engine, plugin->inputChannels, plugin->outputChannels,
                            static_cast<uint32_t>(data->numSamples));
    else if (data)
        writeSilence(data);
    processParams(plugin, changes, false);
    restoreFloatMode(hostMode);
    return kResultOk;
}
