// The parameters as the host's generic editor sees them: descriptions,
// mappings and the controller's own copy of the values.

#include "params/parameters.h"
#include "vst3/controller.h"

int32_t controllerGetParameterCount(IEditController*) { return kParameterCount; }

// The index is compared unsigned, so a negative one is refused with the
// others; a refusal leaves the host's record as it was.
tresult controllerGetParameterInfo(IEditController*, int32_t index, ParameterInfo* info) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParameterCount)) return kResultFalse;
    if (!info) return kInvalidArgument;
    __builtin_memcpy(info, &parameterInfo[index], sizeof *info);
    return kResultOk;
}

// The three value answers below have no way to refuse an unknown ID; they
// answer 0.0 for it.
ParamValue controllerNormalizedParamToPlain(IEditController*, ParamID id, ParamValue normalized) {
    const int32_t data = parameterDataPosition(id);
    return data < 0 ? 0.0 : parameterMapToPlain(&parameterInData[data], normalized);
}

ParamValue controllerPlainParamToNormalized(IEditController*, ParamID id, ParamValue plain) {
    const int32_t data = parameterDataPosition(id);
    return data < 0 ? 0.0 : parameterMapToNormalized(&parameterInData[data], plain);
}

ParamValue controllerGetParamNormalized(IEditController* self, ParamID id) {
    const int32_t data = parameterDataPosition(id);
    if (data < 0) return 0.0;
    return parameterMapToNormalized(&parameterInData[data], controllerFromEditController(self)->parameterValues[data]);
}

// No range test: values beyond 0 to 1 end at a bound after clamping, and a
// NaN is kept as the host sent it.
tresult controllerSetParamNormalized(IEditController* self, ParamID id, ParamValue value) {
    const int32_t data = parameterDataPosition(id);
    if (data < 0) return kResultFalse;
    const ParameterData* entry = &parameterInData[data];
    controllerFromEditController(self)->parameterValues[data] = parameterAdjustPlain(entry, parameterMapToPlain(entry, value));
    return kResultOk;
}
