// Parameter changes from the host and the hand-off to and from the state
// calls. The audio thread tries the spin lock once per call and never waits:
// without the lock it still follows the host's changes in its own copy,
// parameterValues, and reconciles at the next edge where it gets the lock.

#include "core/parameter_intake.h"
#include "core/spin_lock.h"
#include "params/parameters.h"
#include "vst3/plugin_params.h"

static void handToEngine(Plugin* plugin, int32_t j) {
    parameterToEngine(&plugin->engine, j, plugin->parameterValues[j]);
}

// Only with the lock held. A loaded state wins over the audio thread's copy;
// otherwise the audio thread's copy (changed while the lock was busy) wins.
static void handOff(Plugin* plugin) {
    for (int32_t j = 0; j < kParameterCount; ++j) {
        if (plugin->stateLoaded) {
            plugin->parameterValues[j] = plugin->parameterValuesShared[j];
            handToEngine(plugin, j);
        } else if (plugin->parameterValues[j] != plugin->parameterValuesShared[j]) {
            plugin->parameterValuesShared[j] = plugin->parameterValues[j];
            handToEngine(plugin, j);
        }
    }
    setLockedFlag(&plugin->parametersSynced, true);
    plugin->stateLoaded = 0;
}

static void applyQueue(Plugin* plugin, IParamValueQueue* queue, bool before, bool locked) {
    if (!queue) return;
    const int32_t count = queue->vtbl->getPointCount(queue);
    if (count <= 0) return;
    int32_t offset = 0;
    ParamValue normalized = 0.0;
    if (queue->vtbl->getPoint(queue, before ? 0 : count - 1, &offset, &normalized) != kResultOk) return;
    if (before ? offset != 0 : offset <= 0) return;
    const int32_t j = parameterDataPosition(queue->vtbl->getParameterId(queue));
    if (j < 0) return;
    // A NaN point is as unusable as one at the wrong offset.
    if (!parameterIntake(j, parameterMapToPlain(&parameterInData[j], normalized), &plugin->parameterValues[j])) return;
    if (locked) {
        plugin->parameterValuesShared[j] = plugin->parameterValues[j];
        handToEngine(plugin, j);
    }
}

void takeParams(Plugin* plugin, const BlockChanges& block, bool before) {
    const bool locked = spinLockTry(&plugin->parameterLock);
    if (locked && !lockedFlag(&plugin->parametersSynced)) handOff(plugin);
    IParameterChanges* changes = block.changes;
    for (int32_t i = 0; i < block.queues; ++i)
        applyQueue(plugin, changes->vtbl->getParameterData(changes, i), before, locked);
    if (locked) spinLockRelease(&plugin->parameterLock);
}

// A loaded state waiting for the audio thread is left for the first edge
// after the next activation, which glides to it from the targets the reset
// settled on; the state calls already answer with it.
void catchUpParams(Plugin* plugin) {
    spinLockTake(&plugin->parameterLock);
    if (!plugin->stateLoaded) handOff(plugin);
    spinLockRelease(&plugin->parameterLock);
}
