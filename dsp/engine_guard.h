#pragma once
// Keeps one bad input sample from poisoning all later sound. The engine's
// recursive filters and the saturator's memory carry every value forward, so
// a single NaN or infinity in the input (or a sample so large the arithmetic
// overflows) would otherwise make every later output NaN. Only the few
// memory values are looked at, once per chunk: audio that keeps them finite
// is processed bit for bit as without the guard.

#include <stdint.h>

#include "dsp/engine.h"
#include "dsp/lanes.h"

// 0 for a finite value and NaN for an infinity or a NaN, so that a sum of
// these is 0 exactly when every term is finite, whatever the order.
inline float engineNonFinite(float x) { return x - x; }
inline Lanes engineNonFinite(Lanes x) { return x - x; }

// The memory in three parts, each over any record with the engine's field
// names and each as four lanes that are all 0 exactly when the part is
// finite: the fused engine checks them on its locals, at the moments its
// stages finish a chunk, and adds them up side by side.
template <class State>
inline Lanes glidesNonFinite(const State& s) {
    return engineNonFinite(Lanes{s.biasValue, s.biasOffset, s.gainValue, s.gainReciprocal});
}

template <class State>
inline Lanes saturatorNonFinite(const State& s) {
    const float input = lastOf(s.previousInput), integral = lastOf(s.previousIntegral);
    return engineNonFinite(Lanes{input, integral, input, integral});
}

inline Lanes filterNonFinite(const UpsamplerLanes& s) { return engineNonFinite(s.z); }
inline Lanes filterNonFinite(const ResamplerState& s) { return engineNonFinite(Lanes{s.z1, s.z2, s.z3, s.z4}); }

inline bool allFinite(Lanes nonFinite) { return allLanes(nonFinite == 0.0f); }

// True when every value the engine carries from one sample to the next is
// finite, for the record or any copy with its field names. Cheap enough to
// run after every chunk, and branch-free. The down-sampler's two newest
// values end its recursion, and everything else is known well before them,
// so those two are added last: the check then ends an add and a comparison
// after the recursion. That matters most at the end of a call of one
// sample, where these instructions are much of what stands between it and
// the next call. (The sum is 0 exactly when every term is, in any order.)
template <class State>
inline bool memoryIsFinite(const State& s) {
    const ResamplerState& d = s.downsamplerState;
    const Lanes n = (glidesNonFinite(s) + saturatorNonFinite(s)) + filterNonFinite(s.upsamplerState);
    const float known = ((n[0] + n[1]) + (n[2] + n[3])) + (engineNonFinite(d.z4) + engineNonFinite(d.z3));
    return (known + engineNonFinite(d.z2)) + engineNonFinite(d.z1) == 0.0f;
}

inline bool engineMemoryIsFinite(const Engine* e) { return memoryIsFinite(*e); }

// After a chunk whose processing left a non-finite value in the memory: puts
// the signal path back where engineReset leaves it and silences the chunk's
// non-finite output samples. A glide keeps going unless its own values went
// bad; then it snaps to its target.
void engineRecover(Engine* engine, float* output, uint32_t count);
