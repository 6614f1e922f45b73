#pragma once
// Keeps one bad input sample from poisoning all later sound.

#include <stdint.h>

#include "dsp/engine.h"

// Runs after each chunk. When a NaN, an infinity or an overflow got into the
// engine's memory, puts the signal path back where engineReset leaves it and
// silences the chunk's non-finite output samples; otherwise changes nothing.
// [audio thread]
void guardChunk(Engine* engine, float* output, uint32_t count);
