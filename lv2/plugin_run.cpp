// One block of audio: the controls, then the engine over the whole block
// (it cuts its own chunks), all in the engine's float environment.

#include "core/float_mode.h"
#include "lv2/controls.h"
#include "lv2/plugin.h"

// A plain loop, so the audio thread calls no library function even here;
// out of line, so that it does not weigh on the call that runs the engine.
__attribute__((noinline, cold)) static void writeSilence(float* output, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) output[i] = 0.0f;
}

// Whether every channel has both its buffers.
static bool allConnected(const Lv2Plugin* plugin) {
    for (uint32_t c = 0; c < plugin->variant->channels; ++c)
        if (!plugin->inputs[c] || !plugin->outputs[c]) return false;
    return true;
}

void lv2Run(LV2_Handle instance, uint32_t sampleCount) {
    Lv2Plugin* plugin = static_cast<Lv2Plugin*>(instance);
    if (!plugin) return;
    const HostFloatMode host = enterFlushToZero();
    takeControls(plugin);
    if (allConnected(plugin)) {
        linkedEngineProcess(&plugin->engine, plugin->inputs, plugin->outputs, sampleCount);
    } else {
        for (uint32_t c = 0; c < plugin->variant->channels; ++c)
            if (plugin->outputs[c]) writeSilence(plugin->outputs[c], sampleCount);
    }
    restoreFloatMode(host);
}
