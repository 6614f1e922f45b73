#pragma once
// The parameter intake every format shares: a plain value from the host
// becomes a parameter's value, and the value becomes the engine's glide
// target. Values are floats in data order (the positions of
// parameterInData), as the engine takes them; where they are kept and who
// may touch them is the format's business.

#include <stdint.h>

#include "dsp/linked_engine.h"
#include "params/parameters.h"

// Takes `plain` as the value at data position `data`, brought into the
// parameter's range. False, with *value kept, for a NaN (taken over, it
// would turn every later sample into NaN) and for the value *value already
// holds. Inline: the VST3 audio edges call it for every change point.
inline bool parameterIntake(int32_t data, double plain, float* value) {
    const double adjusted = parameterAdjustPlain(&parameterInData[data], plain);
    if (adjusted != adjusted) return false;
    if (static_cast<double>(*value) == adjusted) return false;
    *value = static_cast<float>(adjusted);
    return true;
}

// The value at data position `data` as the engine's target: a running glide
// turns towards it from where it stands; engineReset settles on it.
inline void parameterToEngine(LinkedEngine* engine, int32_t data, float value) {
    linkedEngineSetParameter(engine, parameterInData[data].index, value);
}

// Every value at its default, and the engine's targets with them.
inline void parameterIntakeDefaults(LinkedEngine* engine, float values[kParameterCount]) {
    for (int32_t j = 0; j < kParameterCount; ++j) {
        values[j] = static_cast<float>(parameterInData[j].defaultValue);
        parameterToEngine(engine, j, values[j]);
    }
}

// A value read from a state (core/state_format.h, which refuses NaN), brought
// into the range of the parameter at data position `data`.
inline float parameterFromState(int32_t data, float stored) {
    return static_cast<float>(parameterAdjustPlain(&parameterInData[data], static_cast<double>(stored)));
}
