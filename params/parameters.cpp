/*
 * A parameter's data is found in two steps: parameterLookupId gives the row in parameterInfo, and
 * parameterInfoToDataIndex turns that into a row of parameterInData. The mapping and clamping
 * functions then work on that entry alone. The tables are constant and no function keeps state.
 * The entry functions do not check for null, so test what parameterDataForId returns first.
 */
#include "params/parameters.h"

#include "module/platform.h"

// The sixth field is the plain default from parameterInData mapped to 0..1: (1.0 - 0.1) / (10.0 -
// 0.1) = 0.0909... for gain and (0.0 + 2.5) / 5.0 = 0.5 for bias. Change a range or default in
// both tables.
const ParameterInfo parameterInfo[kParameterCount] = {
    {kParamGainId, u"Gain", u"Gain", u"", 0, 0.09090909090909091, kRootUnitId, kCanAutomate},
    {kParamBiasId, u"Bias", u"Bias", u"", 0, 0.5, kRootUnitId, kCanAutomate},
};

const ParameterData parameterInData[kParameterCount] = {
    {0, 0.1, 10.0, 1.0, 0, 0.0},
    {1, -2.5, 2.5, 0.0, 0, 0.0},
};

const uint64_t parameterInfoToDataIndex[kParameterCount] = {0, 1};

int32_t parameterLookupId(ParamID id) {
    for (int32_t i = 0; i < kParameterCount; ++i)
        if (parameterInfo[i].id == id) return i;
    return -1;
}

int32_t parameterDataPosition(ParamID id) {
    const int32_t position = parameterLookupId(id);
    return position < 0 ? -1 : static_cast<int32_t>(parameterInfoToDataIndex[position]);
}

const ParameterData* parameterDataForId(ParamID id) {
    const int32_t data = parameterDataPosition(id);
    return data < 0 ? nullptr : &parameterInData[data];
}

double parameterMapToPlain(const ParameterData* entry, double normalized) {
    if (entry->flags & paramFlagLogarithmic) return entry->min * exp(normalized * entry->logFactor);
    const double scaled = normalized * (entry->max - entry->min);
    return scaled + entry->min;
}

double parameterMapToNormalized(const ParameterData* entry, double plain) {
    if (entry->flags & paramFlagLogarithmic) return log(plain / entry->min) / entry->logFactor;
    return (plain - entry->min) / (entry->max - entry->min);
}

// Rounds half away from zero. Values outside the 32-bit range (and NaN) would
// make the integer conversion undefined; they are left as they are for the
// clamp that follows, which bounds every number.
static double roundToInteger(double v) {
    const double shifted = v >= 0.0 ? v + 0.5 : v - 0.5;
    // The cast drops the fraction, so -2147483648.5 still fits. The negated test also catches NaN,
    // which fails both comparisons.
    if (!(shifted > -2147483649.0 && shifted < 2147483648.0)) return v;
    return static_cast<double>(static_cast<int32_t>(shifted));
}

double parameterAdjustPlain(const ParameterData* entry, double plain) {
    double v = plain;
    if (entry->flags & paramFlagToggledMask)
        v = v >= 0.5 ? 1.0 : 0.0;
    else if (entry->flags & paramFlagInteger)
        v = roundToInteger(v);
    if (v < entry->min) return entry->min;
    if (v > entry->max) return entry->max;
    return v;
}
