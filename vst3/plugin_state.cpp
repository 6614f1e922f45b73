// Saving and loading the processor's state: Gain and Bias as two
// little-endian 32-bit floats, 8 bytes in all. Both calls may run while audio
// is processed; they meet the audio thread only in parameterValuesShared,
// under the spin lock, and the audio thread takes a loaded state over at its
// next block edge.

#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/plugin.h"
#include "vst3/spin_lock.h"
#include "vst3/state_read.h"

static const int32_t stateSize = 2 * sizeof(float);

tresult pluginSetState(IComponent* self, IBStream* state) {
    if (!state) return kResultFalse;
    unsigned char* bytes = nullptr;
    int64_t length = 0;
    if (stateRead(state, &bytes, &length) != 0) return kResultFalse;
    if (length != stateSize) {
        free(bytes);
        return kResultFalse;
    }
    float stored[2];
    __builtin_memcpy(stored, bytes, sizeof stored);
    free(bytes);
    if (stored[0] != stored[0] || stored[1] != stored[1]) return kResultFalse;

    Plugin* plugin = pluginFromComponent(self);
    spinLockTake(&plugin->parameterLock);
    setLockedFlag(&plugin->parametersSynced, false);
    for (int32_t k = 0; k < kParameterCount; ++k) {
        const uint64_t j = parameterInfoToDataIndex[parameterInData[k].index];
        const double adjusted = parameterAdjustPlain(&parameterInData[j], static_cast<double>(stored[k]));
        plugin->parameterValuesShared[j] = static_cast<float>(adjusted);
    }
    plugin->stateLoaded = 1;
    spinLockRelease(&plugin->parameterLock);
    return kResultOk;
}

tresult pluginGetState(IComponent* self, IBStream* state) {
    if (!state) return kResultFalse;
    float* snapshot = static_cast<float*>(malloc(stateSize));
    if (!snapshot) return kResultFalse;

    Plugin* plugin = pluginFromComponent(self);
    spinLockTake(&plugin->parameterLock);
    snapshot[0] = plugin->parameterValuesShared[0];
    snapshot[1] = plugin->parameterValuesShared[1];
    setLockedFlag(&plugin->parametersSynced, false);
    spinLockRelease(&plugin->parameterLock);

    int32_t written = 0;
    state->vtbl->write(state, snapshot, stateSize, &written);
    free(snapshot);
    return written == stateSize ? kResultOk : kResultFalse;
}
