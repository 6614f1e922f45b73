#pragma once
// The four ways of putting a signal through emberdrive's curve that the
// aliasing pictures compare, all made of the engine's own routines: the plain
// curve at the host rate, the curve at twice the rate between the engine's
// resamplers, the antiderivative saturator at the host rate, and the whole
// engine (both together). Parameters are settled before the first sample.

#include <cstddef>
#include <vector>

namespace soundpictures {

struct Setting {
    float gain;
    float bias;
};

enum class SignalPath {
    plainCurve,          // neither oversampling nor the antiderivative method
    oversampledOnly,     // 2x resampling around the plain curve
    antiderivativeOnly,  // the saturator without resampling
    emberdrive,          // the engine: both
};

struct SignalPathInfo {
    SignalPath path;
    const char* key;  // names its data file and its figure
};
inline constexpr SignalPathInfo signalPaths[] = {
    {SignalPath::plainCurve, "plain"},
    {SignalPath::oversampledOnly, "oversampled"},
    {SignalPath::antiderivativeOnly, "antiderivative"},
    {SignalPath::emberdrive, "emberdrive"},
};

std::vector<float> process(SignalPath path, const std::vector<float>& input, Setting setting, float sampleRate);

// The settled response to a constant input x: what the engine's output
// settles at, (curve(gain x + bias) - curve(bias)) / gain.
float staticCurve(float x, Setting setting);

// The gain target jumps from `from` to `to` after `stepAt` samples of
// `input`; the engine's output and its smoothed gain after every sample.
struct GainStep {
    std::vector<float> output;
    std::vector<float> gain;
};
GainStep gainStep(const std::vector<float>& input, float from, float to, size_t stepAt, float sampleRate);

// The impulse response of the resampler's low-pass at the high rate, as the
// up-sampler and as the down-sampler realise it, `length` samples, with the
// up-sampler's level factor taken out.
std::vector<double> upsamplerImpulseResponse(size_t length);
std::vector<double> downsamplerImpulseResponse(size_t length);

std::vector<float> sine(double frequency, double amplitude, double sampleRate, size_t length);

}  // namespace soundpictures
