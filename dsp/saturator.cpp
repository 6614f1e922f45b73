/*
 * Moves both glides before shaping, so the sample sees their new values.
 */
#include "dsp/saturator.h"

float saturatorStep(Engine* engine, float input) {
    saturatorGlide(*engine);
    return saturatorApply(*engine, input);
}
