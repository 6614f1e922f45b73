// Placeholder answers for processor operations that are not built yet.

#include "vst3/plugin.h"

// Answers the processor's calls with fixed values: kNotImplemented where the result is a status, 0
// where it is a number. No argument is read, so out parameters keep whatever the caller put there
// and no call affects a later one. The tables in plugin_vtbl.cpp point at these functions, so each
// signature must keep matching its slot.
tresult pluginInitialize(IComponent*, FUnknown*) { return kNotImplemented; }
tresult pluginTerminate(IComponent*) { return kNotImplemented; }
tresult pluginGetControllerClassId(IComponent*, unsigned char*) { return kNotImplemented; }
tresult pluginSetIoMode(IComponent*, int32_t) { return kNotImplemented; }
// 0 whatever the media type and direction, so a host that counts first finds no index to pass to
// pluginGetBusInfo.
int32_t pluginGetBusCount(IComponent*, int32_t, int32_t) { return 0; }
tresult pluginGetBusInfo(IComponent*, int32_t, int32_t, int32_t, BusInfo*) { return kNotImplemented; }
tresult pluginGetRoutingInfo(IComponent*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; }
tresult pluginActivateBus(IComponent*, int32_t, int32_t, int32_t, TBool) { return kNotImplemented; }
tresult pluginSetActive(IComponent*, TBool) { return kNotImplemented; }
tresult pluginSetState(IComponent*, IBStream*) { return kNotImplemented; }
tresult pluginGetState(IComponent*, IBStream*) { return kNotImplemented; }
tresult pluginSetBusArrangements(IAudioProcessor*, SpeakerArrangement*, int32_t, SpeakerArrangement*, int32_t) {
    return kNotImplemented;
}
tresult pluginGetBusArrangement(IAudioProcessor*, int32_t, int32_t, SpeakerArrangement*) { return kNotImplemented; }
tresult pluginCanProcessSampleSize(IAudioProcessor*, int32_t) { return kNotImplemented; }
uint32_t pluginGetLatencySamples(IAudioProcessor*) { return 0; }
tresult pluginSetupProcessing(IAudioProcessor*, ProcessSetup*) { return kNotImplemented; }
tresult pluginSetProcessing(IAudioProcessor*, TBool) { return kNotImplemented; }
tresult pluginProcess(IAudioProcessor*, ProcessData*) { return kNotImplemented; }
uint32_t pluginGetTailSamples(IAudioProcessor*) { return 0; }
// No flag set, so the host is asked for no particular field of the process context.
uint32_t pluginGetProcessContextRequirements(IProcessContextRequirements*) { return 0; }
