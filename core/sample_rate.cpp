#include "core/sample_rate.h"

#include <float.h>

#include "dsp/engine.h"

// A rate is usable when the smoothers can glide at it. The decision is made
// on the values the engine itself will compute at the next activation: the
// rate as stored (a normal float; 0 and subnormals would make every change a
// jump) and the smoothing pole derived from it, which must lie strictly
// between 0 and 1. At a pole of 1 a parameter never reaches its target, above
// 1 it moves away from it.
//
// Every float rate from 1.17549435e-38 Hz (the smallest normal float) up to
// 1.40209344e9 Hz is accepted; 1.40209357e9 Hz, the next float, is the first
// whose pole rounds to 1. Above it the pole lands on either side of 1 from one
// float to the next, and each rate is accepted or refused by its own pole.
// Rates beyond the float range are refused before they are converted.
bool sampleRateIsUsable(double rate) {
    if (!(rate > 0.0 && rate <= static_cast<double>(FLT_MAX))) return false;
    const float stored = static_cast<float>(rate);
    if (!(stored >= FLT_MIN)) return false;
    Engine probe;
    engineInitialize(&probe);
    engineSetSampleRate(&probe, stored);
    return probe.smoothingPole > 0.0f && probe.smoothingPole < 1.0f;
}
