#pragma once
// The parameter intake at the two edges of every block.

#include "vst3/plugin.h"

// The block's change list, once per block: both edges read the same list,
// so the host is asked for its queue count once. Null and 0 for a block
// without one; `data` may be null.
struct BlockChanges {
    IParameterChanges* changes;
    int32_t queues;
};
BlockChanges blockChanges(ProcessData* data);

// Takes over a state loaded since the last edge, then the host's change
// points for this edge: with `before`, points at offset 0; otherwise the last
// point of each queue if it lies inside the block.
// [audio thread, inside pluginProcess]
void processParams(Plugin* plugin, const BlockChanges& block, bool before);
