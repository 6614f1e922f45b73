#pragma once
// The signals behind the pictures, with the figure each one is measured
// for. The picture tool draws them; the numbers test checks the figures.

#include <cstddef>
#include <vector>

#include "tools/soundpictures/signal_paths.h"

namespace soundpictures {

inline constexpr float sceneRate = 48000.0f;
// One second is analysed, so a whole number of hertz is a whole number of
// periods and sits on a DFT bin; it follows a settling stretch that lets the
// filters forget the start.
inline constexpr size_t analysedLength = 48000;
inline constexpr size_t settlingLength = 4800;

struct Scene {
    std::vector<float> output;  // the analysed second
    double figure;
};

// A 1 kHz sine at half scale, bias 0: the total harmonic distortion.
inline constexpr double harmonicFrequency = 1000.0;
inline constexpr double sceneAmplitude = 0.5;
Scene harmonicScene(float gain);

// A 7 kHz sine at half scale, gain 10, bias 0: the alias energy in dB.
inline constexpr double aliasFrequency = 7000.0;
inline constexpr float aliasGain = 10.0f;
Scene aliasScene(SignalPath path);

}  // namespace soundpictures
