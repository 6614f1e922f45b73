#pragma once
// The parameter intake at the two edges of every block.

#include "vst3/plugin.h"

// Takes over a state loaded since the last edge, then the host's change
// points for this edge: with `before`, points at offset 0; otherwise the last
// point of each queue if it lies inside the block. `data` may be null.
// [audio thread, inside pluginProcess]
void processParams(Plugin* plugin, ProcessData* data, bool before);
