#pragma once
// Integer-ratio resampler: a fourth-order recursive low-pass shared by the
// up-sampler (transposed direct form) and the down-sampler (direct form).

#include <stddef.h>
#include <stdint.h>

struct ResamplerCoefficients {
    int32_t ratio;  // +r up-samples by r, -r down-samples by r
    float b0;       // numerator scale; the numerator is b0 * (1, 4, 6, 4, 1)
    float c1, c2, c3, c4;  // feedback, added in the recursions
};

struct ResamplerState {
    int32_t phase;  // down-sampling phase counter
    float z1, z2, z3, z4;
};

// Processes `count` input samples; writes ratio * count samples when
// up-sampling, or the decimated count when down-sampling.
void vx_src_int_process(const ResamplerCoefficients* coefficients, ResamplerState* state,
                        const float* input, float* output, size_t count);

// Puts `state` where a constant input of `initialInput` would have left it.
void resamplerReset(const ResamplerCoefficients* coefficients, ResamplerState* state,
                    float initialInput);
