// Display text of the parameters and typed values read back.

#include "core/value_text.h"
#include "params/parameters.h"
#include "params/tchar_to_d.h"
#include "vst3/controller.h"

// The plain value is shown as mapped, neither adjusted nor clamped. An
// unknown ID is refused before the buffer is looked at; a missing buffer is
// an invalid argument. Either way nothing is written.
tresult controllerGetParamStringByValue(IEditController*, ParamID id, ParamValue normalized, char16 string[128]) {
    const ParameterData* entry = parameterDataForId(id);
    if (!entry) return kResultFalse;
    if (!string) return kInvalidArgument;
    valueTextFormat(parameterMapToPlain(entry, normalized), string);
    return kResultOk;
}

// Text is never refused, only read as far as it is a number; the answer is
// not clamped, so the host sees a typed value beyond the range as such.
tresult controllerGetParamValueByString(IEditController*, ParamID id, char16* string, ParamValue* normalized) {
    const ParameterData* entry = parameterDataForId(id);
    if (!entry) return kResultFalse;
    if (!string || !normalized) return kInvalidArgument;
    double plain = 0.0;
    TCharToD(string, &plain);
    *normalized = parameterMapToNormalized(entry, plain);
    return kResultOk;
}
