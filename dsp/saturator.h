#pragma once
// The per-sample non-linearity at twice the host rate: first-order
// antiderivative anti-aliasing of saturationCurve, with the curve's value at
// the bias removed (silence stays silence) and the gain divided out (small
// signals keep unity gain).

#include "dsp/engine.h"

// Advances the gain and bias glides by one oversampled sample, then saturates
// `input`. Updates the cached curve offset, gain reciprocal and the previous
// argument in `engine`.
float saturatorStep(Engine* engine, float input);
