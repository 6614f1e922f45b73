#pragma once
// The control ports read into the engine's targets.

#include "core/parameter_intake.h"
#include "lv2/plugin.h"

// Each connected control whose value changed becomes its parameter's glide
// target, clamped into range; a NaN keeps the last good value. Inline: run
// reads the controls before every block.
inline void takeControls(Lv2Plugin* plugin) {
    for (int32_t j = 0; j < kParameterCount; ++j) {
        const float* port = plugin->controls[j];
        if (port && parameterIntake(j, static_cast<double>(*port), &plugin->values[j]))
            parameterToEngine(&plugin->engine, j, plugin->values[j]);
    }
}
