// One block of audio: parameter intake at both edges, the engine in chunks of
// at most 16 samples, all with flush-to-zero and denormals-are-zero on.

#include "vst3/plugin.h"
#include "vst3/plugin_guard.h"
#include "vst3/plugin_params.h"

// MXCSR bits: flush-to-zero and denormals-are-zero keep decaying filter
// memories out of slow subnormal arithmetic. They belong to the calling
// thread, so whatever the host had is put back before returning.
static const unsigned int flushToZeroBit = 0x8000;
static const unsigned int denormalsAreZeroBit = 0x40;

#if defined(__x86_64__) || defined(__i386__)
static unsigned int readFloatMode() { return __builtin_ia32_stmxcsr(); }
static void writeFloatMode(unsigned int mode) { __builtin_ia32_ldmxcsr(mode); }
#else
static unsigned int readFloatMode() { return 0; }
static void writeFloatMode(unsigned int) {}
#endif

// Answers the host's two bits, to be handed to restoreFloatMode.
static unsigned int enterFlushToZero() {
    const unsigned int saved = readFloatMode() & (flushToZeroBit | denormalsAreZeroBit);
    writeFloatMode(readFloatMode() | flushToZeroBit);
    writeFloatMode(readFloatMode() | denormalsAreZeroBit);
    return saved;
}

// Only the two bits go back: exception flags raised meanwhile stay raised.
static void restoreFloatMode(unsigned int saved) {
    writeFloatMode((readFloatMode() & ~flushToZeroBit) | (saved & flushToZeroBit));
    writeFloatMode((readFloatMode() & ~denormalsAreZeroBit) | (saved & denormalsAreZeroBit));
}

// The one channel that a side of the block carries, spread over any number
// of buses. False for anything the mono arrangement does not produce: no
// channel, more than one, or arrays the host left empty. Nothing is stored
// past the one-pointer arrays of the record.
static bool collectChannel(const AudioBusBuffers* buses, int32_t busCount, float** channel) {
    if (busCount < 0 || (busCount > 0 && !buses)) return false;
    bool found = false;
    for (int32_t b = 0; b < busCount; ++b) {
        if (buses[b].numChannels <= 0) continue;
        if (found || buses[b].numChannels != 1 || !buses[b].channelBuffers32) return false;
        *channel = buses[b].channelBuffers32[0];
        found = true;
    }
    return found && *channel;
}

// Zero-fills every output channel the host gave a buffer for. A plain loop,
// so the audio thread calls no library function even here.
static void writeSilence(const ProcessData* data) {
    if (data->numSamples <= 0 || data->numOutputs <= 0 || !data->outputs) return;
    for (int32_t b = 0; b < data->numOutputs; ++b) {
        const AudioBusBuffers* bus = &data->outputs[b];
        if (bus->numChannels <= 0 || !bus->channelBuffers32) continue;
        for (int32_t c = 0; c < bus->numChannels; ++c) {
            float* samples = bus->channelBuffers32[c];
            if (!samples) continue;
            for (int32_t i = 0; i < data->numSamples; ++i) samples[i] = 0.0f;
        }
    }
}

// True when the block was the mono block the engine can run on; the
// channel pointers are then in the record.
static bool collectChannels(Plugin* plugin, const ProcessData* data) {
    float* input = nullptr;
    float* output = nullptr;
    if (!collectChannel(data->inputs, data->numInputs, &input)) return false;
    if (!collectChannel(data->outputs, data->numOutputs, &output)) return false;
    plugin->inputChannels[0] = input;
    plugin->outputChannels[0] = output;
    return true;
}

static void runEngine(Plugin* plugin, uint32_t samples) {
    for (uint32_t offset = 0; offset < samples;) {
        const uint32_t left = samples - offset;
        const uint32_t count = left < kEngineMaxChunk ? left : kEngineMaxChunk;
        float* output = plugin->outputChannels[0] + offset;
        engineProcess(&plugin->engine, plugin->inputChannels[0] + offset, output, count);
        guardChunk(&plugin->engine, output, count);
        offset += count;
    }
}

tresult pluginProcess(IAudioProcessor* self, ProcessData* data) {
    Plugin* plugin = pluginFromAudioProcessor(self);
    const unsigned int hostMode = enterFlushToZero();
    processParams(plugin, data, true);
    // A block that is not the mono block (a missing buffer, channels more or
    // fewer than one) is answered as an inactive processor answers any block:
    // with silence, and with the engine left as it was.
    if (data && plugin->active && data->numSamples > 0 && collectChannels(plugin, data))
        runEngine(plugin, static_cast<uint32_t>(data->numSamples));
    else if (data)
        writeSilence(data);
    processParams(plugin, data, false);
    restoreFloatMode(hostMode);
    return kResultOk;
}
