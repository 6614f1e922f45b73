#pragma once
// The engine composed stage by stage, as its routines are defined: each chunk
// is up-sampled into the scratch array, saturated in place one sample at a
// time through saturatorStep, and down-sampled into the output. It is the
// reference the fused engineProcess is checked and measured against, and is
// not part of the plug-in module.

#include <stdint.h>

#include "dsp/engine.h"

// The same contract as engineProcess, the guard included.
void engineProcessStaged(Engine* engine, const float* input, float* output, uint32_t count);
