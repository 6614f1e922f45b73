// The instance's life: creation at a rate, its ports, activation and the end.

#include "core/parameter_intake.h"
#include "core/sample_rate.h"
#include "lv2/controls.h"
#include "lv2/plugin.h"
#include "lv2/ports.h"
#include "module/platform.h"

// Creates an instance as one zeroed heap record, stores the host's port buffers in it, settles it
// on activation and frees it. The variant found from the descriptor fixes the channel count, which
// sets up the engine and later decides what each port index means. Deactivation changes nothing,
// so ports and values carry over to the next activation.
LV2_Handle lv2Instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                          const LV2_Feature* const*) {
    const Lv2Variant* variant = lv2VariantOf(descriptor);
    if (!variant || !sampleRateIsUsable(sampleRate)) return nullptr;
    Lv2Plugin* plugin = static_cast<Lv2Plugin*>(malloc(sizeof(Lv2Plugin)));
    if (!plugin) return nullptr;
    // malloc runs no initializers; the zeroes make every port pointer null, which takeControls and
    // lv2Run read as not connected.
    __builtin_memset(plugin, 0, sizeof(Lv2Plugin));
    plugin->variant = variant;
    linkedEngineInitialize(&plugin->engine, variant->channels);
    parameterIntakeDefaults(&plugin->engine, plugin->values);
    plugin->sampleRate = static_cast<float>(sampleRate);
    // Settled and silent from the start, so a host that runs before it
    // activates gets the sound of the defaults.
    linkedEngineSetSampleRate(&plugin->engine, plugin->sampleRate);
    linkedEngineReset(&plugin->engine);
    return plugin;
}

void lv2ConnectPort(LV2_Handle instance, uint32_t port, void* data) {
    Lv2Plugin* plugin = static_cast<Lv2Plugin*>(instance);
    if (!plugin) return;
    const Lv2Variant& variant = *plugin->variant;
    // Testing the ranges in ascending order keeps each subtraction from going below zero. With 2
    // channels, port 3 is output 1 and port 4 is control 0.
    if (port < lv2OutputPort(variant, 0))
        plugin->inputs[port - lv2InputPort(variant, 0)] = static_cast<const float*>(data);
    else if (port < lv2ControlPort(variant, 0))
        plugin->outputs[port - lv2OutputPort(variant, 0)] = static_cast<float*>(data);
    else if (port < lv2PortCount(variant))
        plugin->controls[port - lv2ControlPort(variant, 0)] = static_cast<const float*>(data);
}

void lv2Activate(LV2_Handle instance) {
    Lv2Plugin* plugin = static_cast<Lv2Plugin*>(instance);
    if (!plugin) return;
    takeControls(plugin);
    // Must follow takeControls, or the engine would settle on the old targets and glide to the new
    // ones.
    linkedEngineReset(&plugin->engine);
}

void lv2Deactivate(LV2_Handle) {}

void lv2Cleanup(LV2_Handle instance) { free(instance); }
