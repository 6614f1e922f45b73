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

inline Lanes filterNonFinite(const ResamplerPairState& s) {
    return ((engineNonFinite(s.z1) + engineNonFinite(s.z2)) + engineNonFinite(s.z3)) + engineNonFinite(s.z4);
}

// One channel's value of a memory held for one channel (a float) or for two
// side by side (lanes), and the same for a filter's whole memory.
inline float channelValue(float memory, int) { return memory; }
inline float channelValue(Lanes memory, int channel) { return memory[channel]; }
inline Lanes filterNonFinite(const UpsamplerLanes& s, int) { return filterNonFinite(s); }
inline Lanes filterNonFinite(const ResamplerState& s, int) { return filterNonFinite(s); }
inline Lanes filterNonFinite(const ResamplerPairState& s, int channel) {
    return lanesOf(filterNonFinite(s)[channel]);
}

// True when every value that channel `channel` carries from one sample to
// the next is finite: the glides of `s`, the saturator memory of `c`, and
// the channel's part of the resamplers' memory of `s`. For the
// record or any copy with its field names (then `s` and `c` are the same),
// or for the fused engine's locals, where the channels' own memory lies
// apart. Cheap enough to run after every chunk, and branch-free. The
// down-sampler's two newest values end its recursion, and everything else is
// known well before them, so those two are added last: the check then ends
// an add and a comparison after the recursion. That matters most at the end
// of a call of one sample, where these instructions are much of what stands
// between it and the next call. (The sum is 0 exactly when every term is, in
// any order.)
template <class State, class Channel>
inline bool channelMemoryIsFinite(const State& s, const Channel& c, int channel) {
    const auto& d = s.downsamplerState;
    const Lanes n = (glidesNonFinite(s) + saturatorNonFinite(c)) + filterNonFinite(s.upsamplerState, channel);
    const float known = ((n[0] + n[1]) + (n[2] + n[3])) +
                        (engineNonFinite(channelValue(d.z4, channel)) + engineNonFinite(channelValue(d.z3, channel)));
    return (known + engineNonFinite(channelValue(d.z2, channel))) + engineNonFinite(channelValue(d.z1, channel)) == 0.0f;
}

// The same for the record of one channel, or a copy with its field names.
template <class State>
inline bool memoryIsFinite(const State& s) {
    return channelMemoryIsFinite(s, s, 0);
}

inline bool engineMemoryIsFinite(const Engine* e) { return memoryIsFinite(*e); }

// After a chunk whose processing left a non-finite value in the memory: puts
// the signal path back where engineReset leaves it and silences the chunk's
// non-finite output samples. A glide keeps going unless its own values went
// bad; then it snaps to its target.
void engineRecover(Engine* engine, float* output, uint32_t count);
