#pragma once
// Keeps one bad input sample from poisoning all later sound. The engine's
// recursive filters and the saturator's memory carry every value forward, so
// a single NaN or infinity in the input (or a sample so large the arithmetic
// overflows) would otherwise make every later output NaN. Only the few
// memory values are looked at, once per chunk: audio that keeps them finite
// is processed bit for bit as without the guard.

#include <stdint.h>

#include "dsp/engine.h"

// 0 for a finite value and NaN for an infinity or a NaN, so that a sum of
// these is 0 exactly when every term is finite.
inline float engineNonFinite(float x) { return x - x; }

inline float engineStateNonFinite(const ResamplerState& s) {
    return ((engineNonFinite(s.z1) + engineNonFinite(s.z2)) + engineNonFinite(s.z3)) +
           engineNonFinite(s.z4);
}

// True when every value the engine carries from one sample to the next is
// finite. Cheap enough to run after every chunk; branch-free, so it stays off
// the audio path's dependency chain.
inline bool engineMemoryIsFinite(const Engine* e) {
    const float sum = engineNonFinite(e->previousInput) + engineNonFinite(e->previousIntegral) +
                      engineNonFinite(e->biasValue) + engineNonFinite(e->biasOffset) +
                      engineNonFinite(e->gainValue) + engineNonFinite(e->gainReciprocal) +
                      engineStateNonFinite(e->upsamplerState) +
                      engineStateNonFinite(e->downsamplerState);
    return sum == 0.0f;
}

// After a chunk whose processing left a non-finite value in the memory: puts
// the signal path back where engineReset leaves it and silences the chunk's
// non-finite output samples. A glide keeps going unless its own values went
// bad; then it snaps to its target.
void engineRecover(Engine* engine, float* output, uint32_t count);
