#include "core/sample_rate.h"

#include <float.h>

#include "dsp/engine.h"
#include "dsp/float_bits.h"

// The largest pole at which every glide within the parameters' ranges
// arrives: 1 - 2001 * 2^-24. Close to its target a glide moves by
// (1 - k) times its distance each step, and that step is lost when it
// rounds to nothing in the value. The tightest place is a bias glide between
// values from 2 to 2.5, where the value's ulp is largest (2^-22), at the
// shortest distance at which it goes on: 4195 * 2^-22, the first multiple of
// that ulp whose square exceeds the snap threshold's, 0.001 squared. With
// 1 - k = n * 2^-24 its exact step is 4195 * n * 2^-46; d * k is rounded to
// d's own grid of 2^-33 = 8192 * 2^-46, so the value moves by
// round(4195 * n / 8192) * 2^-33, and that must be more than half the
// value's ulp, 2^-23 = 1024 * 2^-33, or the sum rounds back to the value
// (exactly half an ulp rounds to even). n = 2000 gives 1024: the glide from
// 2 towards 2 + 4195 * 2^-22 never moves. n = 2001 gives 1025, and a scan of
// every bias value from 2 to 2.5 in both signs against the nearest targets
// that go on, and of every gain target against its nearest values, finds no
// glide that stops short; gains have twice the room (their ulp near 10,
// relative to the threshold at 10, is half the bias's).
static constexpr float largestArrivingPole = floatFromBits(0x3F7FF82Fu);
static_assert(largestArrivingPole == 1.0f - 2001.0f * 0x1p-24f);

// A rate is usable when the smoothers can glide at it. The decision is made
// on the values the engine itself will compute at the next activation: the
// rate as stored (a normal float; 0 and subnormals would make every change a
// jump) and the smoothing pole derived from it, which must be above 0 and
// no more than largestArrivingPole. Above that some glide stops short of its
// target and stays there; at a pole of 1 none moves at all.
//
// Every float rate from 1.17549435e-38 Hz (the smallest normal float) up to
// 858857 Hz is accepted; 858857.0625 Hz, the next float, is the first whose
// pole is one step past the edge. Up to 859192.875 Hz the pole lands on
// either side of it from one float to the next (a product of the rate and
// an approximate reciprocal, the pole does not grow with every step of the
// rate), and each rate is accepted or refused by its own pole; from
// 859192.9375 Hz on every rate is refused.
// Rates beyond the float range are refused before they are converted.
bool sampleRateIsUsable(double rate) {
    if (!(rate > 0.0 && rate <= static_cast<double>(FLT_MAX))) return false;
    const float stored = static_cast<float>(rate);
    if (!(stored >= FLT_MIN)) return false;
    Engine probe;
    engineInitialize(&probe);
    engineSetSampleRate(&probe, stored);
    return probe.smoothingPole > 0.0f && probe.smoothingPole <= largestArrivingPole;
}
