/*
 * Runs test signals through the whole engine or through chosen parts of it, so that their outputs
 * can be compared. Each run builds its own Engine with settledEngine, and the filter and saturator
 * routines keep their memory in that object, so samples must go through in order and no run
 * affects the next. process() picks the route, gainStep() changes a parameter midway, and the two
 * impulse response functions drive the resamplers alone.
 */
#include "tools/soundpictures/signal_paths.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "dsp/engine.h"
#include "dsp/fastmath.h"
#include "dsp/resampler.h"
#include "dsp/saturator.h"

namespace soundpictures {
namespace {

// The processor runs the engine with denormals flushed; so do the pictures.
class FlushDenormals {
public:
    // Only the two denormal bits are added; the rest of the control register, such as the rounding
    // mode, stays as the caller had it.
    FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
    ~FlushDenormals() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
};

Engine settledEngine(Setting setting, float sampleRate) {
    Engine engine;
    engineInitialize(&engine);
    engineSetParameter(&engine, 0, setting.gain);
    engineSetParameter(&engine, 1, setting.bias);
    engineSetSampleRate(&engine, sampleRate);
    // The reset comes last, when both parameters and the sample rate are in place, so that it
    // starts the engine from these values and not from the defaults.
    engineReset(&engine);
    return engine;
}

std::vector<float> throughEngine(Engine& engine, const std::vector<float>& input) {
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += kEngineMaxChunk) {
        // The last chunk may be shorter than the others; the engine carries its state from one
        // chunk to the next.
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(kEngineMaxChunk, input.size() - at));
        engineProcess(&engine, input.data() + at, output.data() + at, count);
    }
    return output;
}

std::vector<float> throughSaturator(Engine& engine, const std::vector<float>& input) {
    std::vector<float> output(input.size());
    for (size_t i = 0; i < input.size(); ++i) output[i] = saturatorStep(&engine, input[i]);
    return output;
}

std::vector<float> throughResampledCurve(Engine& engine, const std::vector<float>& input, Setting setting) {
    std::vector<float> output(input.size());
    // Two high-rate samples for each input sample: a chunk of `count` becomes 2 * count here, and
    // the down-sampler turns it back into `count`.
    float high[2 * kEngineMaxChunk];
    for (size_t at = 0; at < input.size(); at += kEngineMaxChunk) {
        const size_t count = std::min<size_t>(kEngineMaxChunk, input.size() - at);
        vx_src_int_process(&engine.upsampler, &engine.upsamplerState, input.data() + at, high, count);
        // The curve has no memory, so it can work in place, and it takes `setting` directly,
        // without the engine's parameter smoothing.
        for (size_t i = 0; i < 2 * count; ++i) high[i] = staticCurve(high[i], setting);
        vx_src_int_process(&engine.downsampler, &engine.downsamplerState, high, output.data() + at, 2 * count);
    }
    return output;
}

}  // namespace

// Subtracting the curve's value at the bias makes x = 0 give exactly 0, whatever the bias; the
// reciprocal then takes the gain out again.
float staticCurve(float x, Setting setting) {
    return (saturationCurve((setting.gain * x) + setting.bias) - saturationCurve(setting.bias)) *
           fastReciprocal(setting.gain);
}

std::vector<float> process(SignalPath path, const std::vector<float>& input, Setting setting, float sampleRate) {
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement and
    // restore the old mode before any sample is processed.
    const FlushDenormals flush;
    switch (path) {
        case SignalPath::plainCurve: {
            std::vector<float> output(input.size());
            for (size_t i = 0; i < input.size(); ++i) output[i] = staticCurve(input[i], setting);
            return output;
        }
        case SignalPath::oversampledOnly: {
            Engine engine = settledEngine(setting, sampleRate);
            return throughResampledCurve(engine, input, setting);
        }
        case SignalPath::antiderivativeOnly: {
            Engine engine = settledEngine(setting, sampleRate);
            return throughSaturator(engine, input);
        }
        case SignalPath::emberdrive: {
            Engine engine = settledEngine(setting, sampleRate);
            return throughEngine(engine, input);
        }
    }
    return {};
}

GainStep gainStep(const std::vector<float>& input, float from, float to, size_t stepAt, float sampleRate) {
    const FlushDenormals flush;
    Engine engine = settledEngine({from, 0.0f}, sampleRate);
    GainStep step{std::vector<float>(input.size()), std::vector<float>(input.size())};
    for (size_t i = 0; i < input.size(); ++i) {
        // Set before sample `stepAt` is processed, so samples 0 to stepAt - 1 still run with
        // `from`. Blocks of one sample let gainValue be read after each of them.
        if (i == stepAt) engineSetParameter(&engine, 0, to);
        engineProcess(&engine, &input[i], &step.output[i], 1);
        step.gain[i] = engine.gainValue;
    }
    return step;
}

std::vector<double> upsamplerImpulseResponse(size_t length) {
    Engine engine = settledEngine({1.0f, 0.0f}, 48000.0f);
    // Rounded up so that `high` holds at least `length` samples: 255 gives 128 inputs and 256
    // outputs. `length` must be at least 1, as the impulse goes into element 0.
    std::vector<float> impulse((length + 1) / 2, 0.0f), high(2 * impulse.size());
    impulse[0] = 1.0f;
    vx_src_int_process(&engine.upsampler, &engine.upsamplerState, impulse.data(), high.data(), impulse.size());
    std::vector<double> response(length);
    for (size_t n = 0; n < length; ++n) response[n] = high[n] / static_cast<double>(engine.upsampler.ratio);
    return response;
}

// The down-sampler keeps every second filter output; an impulse at an even
// and at an odd position between them uncover both halves of the response.
std::vector<double> downsamplerImpulseResponse(size_t length) {
    std::vector<double> response(length);
    for (size_t offset = 0; offset < 2; ++offset) {
        // A fresh engine for each offset, so the tail of the first impulse does not leak into the
        // second response.
        Engine engine = settledEngine({1.0f, 0.0f}, 48000.0f);
        // The two extra samples are for the odd half: with length 256, response[255] comes from
        // low[128], which takes 258 inputs.
        std::vector<float> high(length + 2, 0.0f), low(high.size() / 2);
        high[offset] = 1.0f;
        vx_src_int_process(&engine.downsampler, &engine.downsamplerState, high.data(), low.data(), high.size());
        for (size_t m = 0; m < low.size(); ++m) {
            // Offset 0 fills the even places and offset 1 the odd ones: low[1] goes to
            // response[2], then to response[1]. For m = 0 and offset 1 the unsigned n wraps round,
            // and the test below drops it.
            const size_t n = 2 * m - offset;
            if (2 * m >= offset && n < length) response[n] = low[m];
        }
    }
    return response;
}

// The phase is computed from n each time, in double, so no error builds up over a long signal;
// only the finished sample is narrowed to float.
std::vector<float> sine(double frequency, double amplitude, double sampleRate, size_t length) {
    std::vector<float> signal(length);
    for (size_t n = 0; n < length; ++n)
        signal[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / sampleRate));
    return signal;
}

}  // namespace soundpictures
