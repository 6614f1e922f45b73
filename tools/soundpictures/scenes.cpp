/*
 * Makes each scene by sending a sine through process(), cutting off the settling stretch and
 * measuring what is left at the bin of the sine's frequency.
 */
#include "tools/soundpictures/scenes.h"

#include "tools/soundpictures/measurements.h"

namespace soundpictures {
namespace {

std::vector<float> analysedSecond(SignalPath path, double frequency, Setting setting) {
    const std::vector<float> input = sine(frequency, sceneAmplitude, sceneRate, settlingLength + analysedLength);
    const std::vector<float> output = process(path, input, setting, sceneRate);
    return std::vector<float>(output.end() - analysedLength, output.end());
}

// 7000 Hz gives 7000 * 48000 / 48000 = bin 7000. The cast drops fractions, so only whole hertz
// land on their own bin.
size_t binOf(double frequency) { return static_cast<size_t>(frequency * analysedLength / sceneRate); }

}  // namespace

Scene harmonicScene(float gain) {
    Scene scene{analysedSecond(SignalPath::emberdrive, harmonicFrequency, {gain, 0.0f}), 0.0};
    scene.figure = totalHarmonicDistortion(scene.output, binOf(harmonicFrequency));
    return scene;
}

Scene aliasScene(SignalPath path) {
    Scene scene{analysedSecond(path, aliasFrequency, {aliasGain, 0.0f}), 0.0};
    scene.figure = aliasEnergyDb(scene.output, binOf(aliasFrequency));
    return scene;
}

}  // namespace soundpictures
