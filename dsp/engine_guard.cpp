#include "dsp/engine_guard.h"

#include "dsp/fastmath.h"

static bool isFinite(float x) { return engineNonFinite(x) == 0.0f; }

// A bad sample has passed through the whole signal path by the end of its
// chunk, and what it left behind in the up-sampler may still be huge though
// finite, so the path is reset as a whole.
void engineRecover(Engine* e, float* output, uint32_t count) {
    if (!isFinite(e->biasValue) || !isFinite(e->biasOffset)) {
        e->biasValue = e->biasTarget;
        e->biasOffset = saturationCurve(e->biasValue);
    }
    if (!isFinite(e->gainValue) || !isFinite(e->gainReciprocal)) {
        e->gainValue = e->gainTarget;
        e->gainReciprocal = fastReciprocal(e->gainValue);
    }
    engineResetSignalPath(e);
    for (uint32_t i = 0; i < count; ++i)
        if (!isFinite(output[i])) output[i] = 0.0f;
}
