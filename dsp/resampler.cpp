#include "dsp/resampler.h"

// The loops work on local copies of the coefficients and the state: the
// output is float memory too, and through it the compiler would otherwise
// have to store and reload the whole filter memory for every sample.

// Zero-stuffing up-sampler in transposed direct form: an inserted zero costs
// only the four feedback products.
static void upsample(const ResamplerCoefficients* k, ResamplerState* s, const float* input,
                     float* output, size_t count, int32_t ratio) {
    const float level = static_cast<float>(ratio);
    const float b0 = k->b0, c1 = k->c1, c2 = k->c2, c3 = k->c3, c4 = k->c4;
    float z1 = s->z1, z2 = s->z2, z3 = s->z3, z4 = s->z4;
    for (size_t i = 0; i < count; ++i) {
        const float u = (input[i] * level) * b0;
        float y = z1 + u;
        *output++ = y;
        z1 = ((c1 * y) + 4.0f * u) + z2;
        z2 = ((c2 * y) + 6.0f * u) + z3;
        z3 = ((c3 * y) + 4.0f * u) + z4;
        z4 = (c4 * y) + u;
        for (int32_t zero = 1; zero < ratio; ++zero) {
            y = z1;
            *output++ = y;
            z1 = (c1 * y) + z2;
            z2 = (c2 * y) + z3;
            z3 = (c3 * y) + z4;
            z4 = c4 * y;
        }
    }
    s->z1 = z1;
    s->z2 = z2;
    s->z3 = z3;
    s->z4 = z4;
}

// Decimating down-sampler in direct form: the recursion runs for every input,
// the numerator only for the samples that survive. The phase carries over
// between calls, so uneven call lengths keep the decimation grid.
static void downsample(const ResamplerCoefficients* k, ResamplerState* s, const float* input,
                       float* output, size_t count, int32_t factor) {
    const float b0 = k->b0, c1 = k->c1, c2 = k->c2, c3 = k->c3, c4 = k->c4;
    float z1 = s->z1, z2 = s->z2, z3 = s->z3, z4 = s->z4;
    int32_t phase = s->phase;
    for (size_t i = 0; i < count; ++i) {
        const float w = (((c1 * z1 + input[i]) + c2 * z2) + c3 * z3) + c4 * z4;
        if (phase == 0) {
            *output++ = b0 * (((z1 + z3) * 4.0f + (z4 + w)) + 6.0f * z2);
            phase = factor - 1;
        } else {
            phase = phase - 1;
        }
        z4 = z3;
        z3 = z2;
        z2 = z1;
        z1 = w;
    }
    s->z1 = z1;
    s->z2 = z2;
    s->z3 = z3;
    s->z4 = z4;
    s->phase = phase;
}

void vx_src_int_process(const ResamplerCoefficients* coefficients, ResamplerState* state,
                        const float* input, float* output, size_t count) {
    const int32_t ratio = coefficients->ratio;
    if (ratio > 0) {
        upsample(coefficients, state, input, output, count, ratio);
    } else if (ratio < 0) {
        downsample(coefficients, state, input, output, count, -ratio);
    }
}

void resamplerReset(const ResamplerCoefficients* coefficients, ResamplerState* state,
                    float initialInput) {
    const ResamplerCoefficients* k = coefficients;
    const float x0 = initialInput;
    if (k->ratio > 0) {
        state->z4 = (k->b0 + k->c4) * x0;
        state->z3 = (4.0f * k->b0 + k->c3) * x0 + state->z4;
        state->z2 = (6.0f * k->b0 + k->c2) * x0 + state->z3;
        state->z1 = (4.0f * k->b0 + k->c1) * x0 + state->z2;
    } else {
        // Set-up path, not audio: the one division of the resampler lives here.
        const float settled = x0 / ((((1.0f - k->c1) - k->c2) - k->c3) - k->c4);
        state->z1 = settled;
        state->z2 = settled;
        state->z3 = settled;
        state->z4 = settled;
        state->phase = 0;
    }
}
