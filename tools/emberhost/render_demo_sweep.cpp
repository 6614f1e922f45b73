// emberhost demo-sweep: a decaying sine sweep to render through the plug-in.
// An exponential sweep from 40 Hz up to 12 kHz (or below Nyquist) whose level
// falls from almost full scale to about -27 dB, so one listen passes through
// heavy saturation, soft saturation and clean gain at every pitch. With
// --stereo the right channel plays the sweep backwards, so that the two
// channels differ at every sample, as a stereo render's test needs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "tools/emberhost/commands.h"
#include "tools/emberhost/render_audio_file.h"

namespace {

const char* const usage = "usage: emberhost demo-sweep <output.wav> [--rate HZ] [--seconds S] [--stereo]\n";

bool parsePositive(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    // Text with anything after the number is refused, and so is an overflowing number, which
    // strtod turns into infinity.
    return !text.empty() && *end == '\0' && std::isfinite(*value) && *value > 0;
}

std::vector<float> decayingSweep(double sampleRate, double seconds) {
    // The top stays below Nyquist at low rates: 48000 Hz gives 12000, while 22050 Hz gives 9922.5.
    const double low = 40.0, high = std::min(12000.0, 0.45 * sampleRate);
    const double rise = std::log(high / low);
    const size_t count = static_cast<size_t>(seconds * sampleRate);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The frequency at t is low * exp(t / seconds * rise), which runs from low to high. The
        // phase is its integral times 2 pi; putting the changing frequency straight into sin(2 pi
        // f t) would sweep too fast.
        const double phase = 2.0 * std::numbers::pi * low * seconds / rise * (std::exp(t / seconds * rise) - 1.0);
        // Falls from 0.95 at the start to 0.95 * exp(-3), about 0.047, at the end, whatever the
        // length.
        const double level = 0.95 * std::exp(-3.0 * t / seconds);
        samples[i] = static_cast<float>(level * std::sin(phase));
    }
    return samples;
}

}  // namespace

int demoSweepCommand(const Arguments& arguments) {
    std::string path;
    double rate = 48000, seconds = 8;
    bool stereo = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--stereo") {
            stereo = true;
        } else if ((a == "--rate" || a == "--seconds") && i + 1 < arguments.size()) {
            double value = 0;
            if (!parsePositive(arguments[++i], &value) || (a == "--rate" && value != std::floor(value))) {
                std::fprintf(stderr, "emberhost demo-sweep: %s takes a positive %s\n%s", a.c_str(),
                             a == "--rate" ? "whole number" : "number", usage);
                return exitUsage;
            }
            (a == "--rate" ? rate : seconds) = value;
        } else if (path.empty() && a.rfind("--", 0) != 0) {
            path = a;
        } else {
            std::fprintf(stderr, "emberhost demo-sweep: unexpected '%s'\n%s", a.c_str(), usage);
            return exitUsage;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "%s", usage);
        return exitUsage;
    }
    std::string error;
    const int channels = stereo ? 2 : 1;
    std::unique_ptr<SoundFileWriter> file = SoundFileWriter::create(path, channels, static_cast<int>(rate), &error);
    const std::vector<float> sweep = decayingSweep(rate, seconds);
    std::vector<float> samples(sweep.size() * channels);
    for (size_t i = 0; i < sweep.size(); ++i) {
        samples[i * channels] = sweep[i];
        if (stereo) samples[i * channels + 1] = sweep[sweep.size() - 1 - i];
    }
    const int64_t frames = static_cast<int64_t>(sweep.size());
    if (!file || !file->write(samples.data(), frames, &error) || !file->close(&error)) {
        std::fprintf(stderr, "emberhost demo-sweep: %s\n", error.c_str());
        return exitFailure;
    }
    std::printf("%s: %.1f s decaying sweep at %g Hz%s\n", path.c_str(), seconds, rate, stereo ? ", stereo" : "");
    return exitOk;
}
