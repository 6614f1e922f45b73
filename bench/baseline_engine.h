#pragma once
// The engine's first, straight transcription (branches at the curve's
// threshold, filter memory read and written through the record for every
// sample), kept as the baseline the current engine is measured against. It
// gives the same bits.

#include <cstdint>

#include "dsp/engine.h"

namespace baseline {

void engineProcess(Engine* engine, const float* input, float* output, uint32_t count);

}  // namespace baseline
