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

void lv2Run(LV2_Handle instance, uint32_t sampleCount) {
    Lv2Plugin* plugin = static_cast<Lv2Plugin*>(instance);
    if (!plugin) return;
    const HostFloatMode host = enterFlushToZero();
    takeControls(plugin);
    if (plugin->input && plugin->output)
        linkedEngineProcess(&plugin->engine, &plugin->input, &plugin->output, sampleCount);
    else if (plugin->output)
        writeSilence(plugin->output, sampleCount);
    restoreFloatMode(host);
}
