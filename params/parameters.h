#pragma once
// The two parameters and the pure operations on them, shared by the
// processor and the controller.

#include <stdint.h>

#include "abi/abi.h"

inline constexpr uint32_t paramFlagToggledMask = 3;  // either bit: the value is 0 or 1
inline constexpr uint32_t paramFlagInteger = 4;      // rounded to whole numbers
inline constexpr uint32_t paramFlagLogarithmic = 8;  // exponential mapping, scaled by logFactor

struct ParameterData {
    uint64_t index;  // engine index: 0 gain target, 1 bias target
    double min;
    double max;
    double defaultValue;
    uint32_t flags;
    double logFactor;
};

inline constexpr ParamID kParamGainId = 0x686af6ff;
inline constexpr ParamID kParamBiasId = 0x03b15d59;
inline constexpr int32_t kParameterCount = 2;

extern const ParameterInfo parameterInfo[kParameterCount];
extern const ParameterData parameterInData[kParameterCount];
extern const uint64_t parameterInfoToDataIndex[kParameterCount];

// Position of `id` in parameterInfo, or -1 when no parameter has that ID.
int32_t parameterLookupId(ParamID id);

double parameterMapToPlain(const ParameterData* entry, double normalized);
double parameterMapToNormalized(const ParameterData* entry, double plain);
// Rounds by the entry's flags, then clamps to [min, max]; NaN stays NaN
// unless a toggled flag makes it 0.
double parameterAdjustPlain(const ParameterData* entry, double plain);

// The data position of `id` (its index in parameterInData and in the value
// pairs of processor and controller), or -1 when no parameter has that ID.
// Every lookup by ID goes through here.
int32_t parameterDataPosition(ParamID id);

// Entry of parameterInData for an ID, or null.
const ParameterData* parameterDataForId(ParamID id);
