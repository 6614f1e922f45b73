#pragma once
// The parameter intake at the two edges of every block.

#include "core/spin_lock.h"
#include "vst3/plugin.h"

// The block's change list, once per block: both edges read the same list,
// so the host is asked for its queue count once. Null and 0 for a block
// without one; `data` may be null.
struct BlockChanges {
    IParameterChanges* changes;
    int32_t queues;
};
inline BlockChanges blockChanges(ProcessData* data) {
    IParameterChanges* changes = data ? data->inputParameterChanges : nullptr;
    return {changes, changes ? changes->vtbl->getParameterCount(changes) : 0};
}

// The work of an edge that has some: see processParams.
void takeParams(Plugin* plugin, const BlockChanges& block, bool before);

// Hands the audio thread's copy to the state calls as a block edge that gets
// the lock does, with the lock taken and waited for. For deactivation, after
// which no edge comes to make up a change whose edges both missed the lock.
// [main thread, no process call]
void catchUpParams(Plugin* plugin);

// Takes over a state loaded since the last edge, then the host's change
// points for this edge: with `before`, points at offset 0; otherwise the last
// point of each queue if it lies inside the block. An edge with no change to
// take and nothing to hand over leaves the lock alone: taking and releasing
// it would change nothing, and the exchange is the most expensive
// instruction of a short block. A state call that starts meanwhile is simply
// ordered after this edge. Inline, because most edges are such edges.
// [audio thread, inside pluginProcess]
inline void processParams(Plugin* plugin, const BlockChanges& block, bool before) {
    if (block.queues <= 0 && lockedFlag(&plugin->parametersSynced)) return;
    takeParams(plugin, block, before);
}
