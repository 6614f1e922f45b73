#include "dsp/resampler.h"

// The loops work on local copies of the coefficients and the state: the
// output is float memory too, and through it the compiler would otherwise
// have to store and reload the whole filter memory for every sample.

// Zero-stuffing up-sampler: every input sample is followed by ratio - 1
// inserted zeros.
static void upsample(const ResamplerCoefficients* coefficients, ResamplerState* state,
                     const float* input, float* output, size_t count) {
    const ResamplerCoefficients k = *coefficients;
    ResamplerState s = *state;
    const float level = static_cast<float>(k.ratio);
    for (size_t i = 0; i < count; ++i) {
        *output++ = upsampleInput(k, s, (input[i] * level) * k.b0);
        for (int32_t zero = 1; zero < k.ratio; ++zero) *output++ = upsampleZero(k, s);
    }
    *state = s;
}

// Decimating down-sampler: the recursion runs for every input, the numerator
// only for the samples that survive. The phase carries over between calls,
// so uneven call lengths keep the decimation grid.
static void downsample(const ResamplerCoefficients* coefficients, ResamplerState* state,
                       const float* input, float* output, size_t count) {
    const ResamplerCoefficients k = *coefficients;
    ResamplerState s = *state;
    const int32_t factor = -k.ratio;
    for (size_t i = 0; i < count; ++i) {
        const float w = downsampleFeedback(k, s, input[i]);
        if (s.phase == 0) {
            *output++ = downsampleNumerator(k, s, w);
            s.phase = factor - 1;
        } else {
            s.phase = s.phase - 1;
        }
        downsampleShift(s, w);
    }
    *state = s;
}

void vx_src_int_process(const ResamplerCoefficients* coefficients, ResamplerState* state,
                        const float* input, float* output, size_t count) {
    if (coefficients->ratio > 0) {
        upsample(coefficients, state, input, output, count);
    } else if (coefficients->ratio < 0) {
        downsample(coefficients, state, input, output, count);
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
