#include "dsp/resampler.h"

// Zero-stuffing up-sampler in transposed direct form: an inserted zero costs
// only the four feedback products.
static void upsample(const ResamplerCoefficients* k, ResamplerState* s, const float* input,
                     float* output, size_t count, int32_t ratio) {
    const float level = static_cast<float>(ratio);
    for (size_t i = 0; i < count; ++i) {
        const float u = (input[i] * level) * k->b0;
        float y = s->z1 + u;
        *output++ = y;
        s->z1 = ((k->c1 * y) + 4.0f * u) + s->z2;
        s->z2 = ((k->c2 * y) + 6.0f * u) + s->z3;
        s->z3 = ((k->c3 * y) + 4.0f * u) + s->z4;
        s->z4 = (k->c4 * y) + u;
        for (int32_t zero = 1; zero < ratio; ++zero) {
            y = s->z1;
            *output++ = y;
            s->z1 = (k->c1 * y) + s->z2;
            s->z2 = (k->c2 * y) + s->z3;
            s->z3 = (k->c3 * y) + s->z4;
            s->z4 = k->c4 * y;
        }
    }
}

// Decimating down-sampler in direct form: the recursion runs for every input,
// the numerator only for the samples that survive. The phase carries over
// between calls, so uneven call lengths keep the decimation grid.
static void downsample(const ResamplerCoefficients* k, ResamplerState* s, const float* input,
                       float* output, size_t count, int32_t factor) {
    for (size_t i = 0; i < count; ++i) {
        const float w =
            (((k->c1 * s->z1 + input[i]) + k->c2 * s->z2) + k->c3 * s->z3) + k->c4 * s->z4;
        if (s->phase == 0) {
            *output++ = k->b0 * (((s->z1 + s->z3) * 4.0f + (s->z4 + w)) + 6.0f * s->z2);
            s->phase = factor - 1;
        } else {
            s->phase = s->phase - 1;
        }
        s->z4 = s->z3;
        s->z3 = s->z2;
        s->z2 = s->z1;
        s->z1 = w;
    }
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
