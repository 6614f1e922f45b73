#pragma once
// The two coefficient sets of the 2x resampler's fourth-order low-pass.
// H(z) = b0 (1 + z^-1)^4 / (1 - c1 z^-1 - c2 z^-2 - c3 z^-3 - c4 z^-4).
// The macOS module ships slightly different bits for c1, c3 and c4; both sets
// are compiled everywhere so either can be checked on any host. Which one a
// module uses is decided where the engine is built (engineInitialize).

#include "dsp/float_bits.h"

struct ResamplerCoefficientSet {
    float b0;
    float c1, c2, c3, c4;
};

inline constexpr ResamplerCoefficientSet resamplerCoefficientsCommon = {
    floatFromBits(0x3DC078D6u),  // b0
    floatFromBits(0x36A4A7B5u),  // c1
    floatFromBits(0xBEF8D8C4u),  // c2
    floatFromBits(0x358A5722u),  // c3
    floatFromBits(0xBC90B5C4u),  // c4
};
static_assert(resamplerCoefficientsCommon.b0 == 0.093980476f);
static_assert(resamplerCoefficientsCommon.c1 == 0.0000049071045f);
static_assert(resamplerCoefficientsCommon.c2 == -0.48602879f);
static_assert(resamplerCoefficientsCommon.c3 == 0.0000010307160f);
static_assert(resamplerCoefficientsCommon.c4 == -0.017664798f);

inline constexpr ResamplerCoefficientSet resamplerCoefficientsMacos = {
    floatFromBits(0x3DC078D6u),  // b0
    floatFromBits(0x36A4A7A3u),  // c1
    floatFromBits(0xBEF8D8C4u),  // c2
    floatFromBits(0x358A571Cu),  // c3
    floatFromBits(0xBC90B5C6u),  // c4
};
static_assert(resamplerCoefficientsMacos.b0 == 0.093980476f);
static_assert(resamplerCoefficientsMacos.c1 == 0.0000049070964f);
static_assert(resamplerCoefficientsMacos.c2 == -0.48602879f);
static_assert(resamplerCoefficientsMacos.c3 == 0.0000010307153f);
static_assert(resamplerCoefficientsMacos.c4 == -0.017664801f);

// Unity gain at 0 Hz: the numerator's 16 b0 equals the denominator's sum.
static_assert(16.0f * resamplerCoefficientsCommon.b0 ==
              (((1.0f - resamplerCoefficientsCommon.c1) - resamplerCoefficientsCommon.c2) -
               resamplerCoefficientsCommon.c3) - resamplerCoefficientsCommon.c4);
