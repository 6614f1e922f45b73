// Saving and loading the processor's state: Gain and Bias as two
// little-endian 32-bit floats, 8 bytes in all. Both calls may run while audio
// is processed; they meet the audio thread only in parameterValuesShared,
// under the spin lock, and the audio thread takes a loaded state over at its
// next block edge.

#include "core/parameter_intake.h"
#include "core/spin_lock.h"
#include "core/state_format.h"
#include "module/platform.h"
#include "params/parameters.h"
#include "vst3/plugin.h"
#include "vst3/state_read.h"

tresult pluginSetState(IComponent* self, IBStream* state) {
    if (!state) return kResultFalse;
    unsigned char* bytes = nullptr;
    int64_t length = 0;
    if (stateRead(state, &bytes, &length) != 0) return kResultFalse;
    float stored[kParameterCount];
    const bool usable = length == kStateSize && stateDecode(bytes, stored);
    free(bytes);
    if (!usable) return kResultFalse;

    Plugin* plugin = pluginFromComponent(self);
    spinLockTake(&plugin->parameterLock);
    setLockedFlag(&plugin->parametersSynced, false);
    for (int32_t j = 0; j < kParameterCount; ++j) plugin->parameterValuesShared[j] = parameterFromState(j, stored[j]);
    plugin->stateLoaded = 1;
    spinLockRelease(&plugin->parameterLock);
    return kResultOk;
}

tresult pluginGetState(IComponent* self, IBStream* state) {
    if (!state) return kResultFalse;
    unsigned char* bytes = static_cast<unsigned char*>(malloc(kStateSize));
    if (!bytes) return kResultFalse;

    Plugin* plugin = pluginFromComponent(self);
    float snapshot[kParameterCount];
    spinLockTake(&plugin->parameterLock);
    for (int32_t j = 0; j < kParameterCount; ++j) snapshot[j] = plugin->parameterValuesShared[j];
    setLockedFlag(&plugin->parametersSynced, false);
    spinLockRelease(&plugin->parameterLock);
    stateEncode(snapshot, bytes);

    int32_t written = 0;
    state->vtbl->write(state, bytes, kStateSize, &written);
    free(bytes);
    return written == kStateSize ? kResultOk : kResultFalse;
}
