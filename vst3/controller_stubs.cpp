// Placeholder answers for controller operations that are not built yet.

#include "vst3/controller.h"

// Gives fixed answers for the controller's own slots, ignoring the arguments and touching neither
// the record nor an output pointer. Operations with a result code answer kNotImplemented, the
// value queries answer 0, and the view is null. A parameter count of 0 tells a host that there is
// nothing to enumerate. The names and signatures are those declared in vst3/controller.h and named
// in the function tables, so a program can link just one definition of each; reference counting
// and interface lookup are not among them.
tresult controllerInitialize(IEditController*, FUnknown*) { return kNotImplemented; }
tresult controllerTerminate(IEditController*) { return kNotImplemented; }
tresult controllerSetComponentState(IEditController*, IBStream*) { return kNotImplemented; }
tresult controllerSetState(IEditController*, IBStream*) { return kNotImplemented; }
tresult controllerGetState(IEditController*, IBStream*) { return kNotImplemented; }
int32_t controllerGetParameterCount(IEditController*) { return 0; }
tresult controllerGetParameterInfo(IEditController*, int32_t, ParameterInfo*) { return kNotImplemented; }
tresult controllerGetParamStringByValue(IEditController*, ParamID, ParamValue, char16*) { return kNotImplemented; }
tresult controllerGetParamValueByString(IEditController*, ParamID, char16*, ParamValue*) { return kNotImplemented; }
ParamValue controllerNormalizedParamToPlain(IEditController*, ParamID, ParamValue) { return 0; }
ParamValue controllerPlainParamToNormalized(IEditController*, ParamID, ParamValue) { return 0; }
ParamValue controllerGetParamNormalized(IEditController*, ParamID) { return 0; }
tresult controllerSetParamNormalized(IEditController*, ParamID, ParamValue) { return kNotImplemented; }
tresult controllerSetComponentHandler(IEditController*, IComponentHandler*) { return kNotImplemented; }
IPlugView* controllerCreateView(IEditController*, FIDString) { return nullptr; }
tresult controllerGetMidiControllerAssignment(IMidiMapping*, int32_t, int16_t, int16_t, ParamID*) {
    return kNotImplemented;
}
