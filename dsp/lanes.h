#pragma once
// Four independent samples side by side in one vector register (SSE on
// x86-64, NEON on aarch64). Every lane is computed exactly as the scalar code
// computes one float (the same IEEE single-precision operations in the same
// order), so code written once for both gives the same bits either way; only
// independent samples ever share a register, and nothing is summed across
// lanes.
//
// Written with the vector extensions that GCC and Clang share, so the module
// needs no intrinsics header.

#include <stdint.h>

#include "dsp/float_bits.h"

// For the formulas the fused loops are made of: a loop that runs them for
// two channels is large enough for a compiler to keep one out of line, and
// an out-of-line copy in the AVX objects could be merged with the
// baseline's (dsp/CMakeLists.txt).
#define DSP_ALWAYS_INLINE inline __attribute__((always_inline))

typedef float Lanes __attribute__((vector_size(16)));
typedef uint32_t LaneBits __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));  // what a comparison answers

inline Lanes lanesOf(float x) { return Lanes{x, x, x, x}; }

// The overloads that let the fast-math formulas run on a float or on lanes.
inline uint32_t bitsOf(float x) { return bitsFromFloat(x); }
inline LaneBits bitsOf(Lanes x) { return __builtin_bit_cast(LaneBits, x); }
inline float floatsFromBits(uint32_t bits) { return floatFromBits(bits); }
inline Lanes floatsFromBits(LaneBits bits) { return __builtin_bit_cast(Lanes, bits); }

inline Lanes absoluteValue(Lanes x) { return floatsFromBits(bitsOf(x) & 0x7FFFFFFFu); }

// Lane by lane: ifTrue where the comparison `mask` holds, ifFalse elsewhere.
// A driven signal crosses the curve's threshold at random, so every choice
// is made by mask, never by branch.
inline Lanes selectWhere(LaneMask mask, Lanes ifTrue, Lanes ifFalse) {
#if defined(__SSE4_1__)
    // One instruction where the processor has it (the AVX build): blendvps
    // reads each lane's sign bit, which a comparison sets with all the others.
    return __builtin_ia32_blendvps(ifFalse, ifTrue, __builtin_bit_cast(Lanes, mask));
#else
    const LaneBits m = __builtin_bit_cast(LaneBits, mask);
    return floatsFromBits((bitsOf(ifTrue) & m) | (bitsOf(ifFalse) & ~m));
#endif
}

// The value itself, out of the optimizer's sight. "x > bound ? x : bound" is
// a compare-and-select, which gives the bound for every NaN x, as maxps and
// minps do; on aarch64 clang makes fmaxnm or fminnm of it, which give a quiet
// NaN for a signalling one. Selecting the hidden copy keeps the comparison
// and the selection as written, at no cost: it emits no instruction.
template <class Value>
inline Value unseen(Value x) {
#if defined(__aarch64__)
    __asm__("" : "+w"(x));
#endif
    return x;
}

// x > bound ? x : bound, and x < bound ? x : bound, per lane; NaN takes the
// bound. maxps and minps do exactly this in one instruction each.
inline Lanes aboveOrBound(Lanes x, float bound) {
#if defined(__SSE__)
    return __builtin_ia32_maxps(x, lanesOf(bound));
#else
    return selectWhere(x > bound, unseen(x), lanesOf(bound));
#endif
}

inline Lanes belowOrBound(Lanes x, float bound) {
#if defined(__SSE__)
    return __builtin_ia32_minps(x, lanesOf(bound));
#else
    return selectWhere(x < bound, unseen(x), lanesOf(bound));
#endif
}

// True when the comparison `mask` holds in every lane.
inline bool allLanes(LaneMask mask) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(__builtin_bit_cast(Lanes, mask)) == 0xF;
#else
    return mask[0] && mask[1] && mask[2] && mask[3];
#endif
}

// True when the comparison `mask` holds in any lane.
inline bool anyLane(LaneMask mask) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(__builtin_bit_cast(Lanes, mask)) != 0;
#else
    return mask[0] || mask[1] || mask[2] || mask[3];
#endif
}

inline Lanes selectAtLeast(Lanes a, float bound, Lanes ifAtLeast, Lanes otherwise) {
    return selectWhere(a >= bound, ifAtLeast, otherwise);
}

// {first, v[0], v[1], v[2]}: each lane's predecessor, for recursions that
// look one sample back. The memory of the sample before v[0] is a float, or
// the last lane of four lanes that came before (one palignr where the
// processor has it).
inline Lanes shiftIn(float first, Lanes v) {
    Lanes shifted = __builtin_shufflevector(v, v, 0, 0, 1, 2);
    shifted[0] = first;
    return shifted;
}
inline Lanes shiftIn(Lanes before, Lanes v) { return __builtin_shufflevector(before, v, 3, 4, 5, 6); }

// Keeps lane Used - 1 of v as the memory for the next shiftIn: a float, or
// the last lane of four.
template <int Used>
inline void keepLast(float& memory, Lanes v) {
    memory = v[Used - 1];
}
template <int Used>
inline void keepLast(Lanes& memory, Lanes v) {
    if constexpr (Used == 4)
        memory = v;
    else
        memory = __builtin_shufflevector(v, v, Used - 1, Used - 1, Used - 1, Used - 1);
}

// The memory's value itself, from either form, and a value put into either.
inline float lastOf(float memory) { return memory; }
inline float lastOf(Lanes memory) { return memory[3]; }
inline void holdAsLast(float& memory, float value) { memory = value; }
inline void holdAsLast(Lanes& memory, float value) { memory = lanesOf(value); }
