// emberdrive-soundpictures: writes the data behind the pictures of the sound
// into a folder, as plain text columns, and prints the figures measured on
// them. plot.py beside this file draws the pictures from the folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/soundpictures/measurements.h"
#include "tools/soundpictures/scenes.h"
#include "tools/soundpictures/signal_paths.h"

namespace sp = soundpictures;

namespace {

// One column of transfer.txt per entry, in this order. The heading and the rows both loop over
// this array, so a setting added here appears in both.
const sp::Setting transferSettings[] = {{1.0f, 0.0f}, {4.0f, 0.0f}, {10.0f, 0.0f}, {4.0f, 0.5f}, {4.0f, -1.5f}};
// Whole numbers, each different: main cuts the gain to an int for the file name, so 4.5 would
// write to harmonics_gain4.txt, over the data of gain 4.
const float harmonicGains[] = {1.0f, 4.0f, 10.0f};

void writeColumn(const std::filesystem::path& file, const std::vector<float>& values) {
    std::ofstream out(file);
    for (float v : values) out << v << '\n';
}

void writeTransferCurves(const std::filesystem::path& folder) {
    std::ofstream out(folder / "transfer.txt");
    out << "# x";
    for (const sp::Setting& s : transferSettings) out << " gain=" << s.gain << ",bias=" << s.bias;
    out << '\n';
    // Counting in integers keeps rounding errors from piling up: x runs from -1.5 to 1.5 in steps
    // of 0.005, 601 rows, and meets 0 exactly.
    for (int i = -300; i <= 300; ++i) {
        const float x = static_cast<float>(i) / 200.0f;
        out << x;
        for (const sp::Setting& s : transferSettings) out << ' ' << sp::staticCurve(x, s);
        out << '\n';
    }
}

void writeGainStep(const std::filesystem::path& folder) {
    // A 250 Hz period is 192 samples at 48 kHz, so the step at sample 480 comes after 2.5 periods,
    // at a zero crossing of the input.
    const size_t length = 2400, stepAt = 480;  // 50 ms, the step at 10 ms
    const std::vector<float> input = sp::sine(250.0, sp::sceneAmplitude, sp::sceneRate, length);
    const sp::GainStep step = sp::gainStep(input, 1.0f, 10.0f, stepAt, sp::sceneRate);
    std::ofstream out(folder / "gainstep.txt");
    out << "# ms input output gain (step from 1 to 10 at " << 1000.0 * stepAt / sp::sceneRate << " ms)\n";
    for (size_t i = 0; i < length; ++i)
        out << 1000.0 * i / sp::sceneRate << ' ' << input[i] << ' ' << step.output[i] << ' ' << step.gain[i] << '\n';
}

void writeResampler(const std::filesystem::path& folder, std::FILE* figures) {
    const size_t length = 256;
    const std::vector<double> up = sp::upsamplerImpulseResponse(length);
    const std::vector<double> down = sp::downsamplerImpulseResponse(length);
    std::ofstream out(folder / "resampler.txt");
    // 17 significant digits bring a double back unchanged when the text is read; the stream's
    // default is 6.
    out.precision(17);
    out << "# n up-sampler down-sampler (impulse responses at the high rate)\n";
    for (size_t n = 0; n < length; ++n) out << n << ' ' << up[n] << ' ' << down[n] << '\n';
    const struct {
        const char* key;
        const std::vector<double>& h;
    } filters[] = {{"up", up}, {"down", down}};
    // The frequencies are fractions of the doubled rate: at 96 kHz a quarter is 24 kHz, the
    // Nyquist frequency of the 48 kHz side, and three eighths is 36 kHz, above it.
    for (const auto& f : filters)
        std::fprintf(figures, "resampler %s 0 %.4f quarter %.4f three-eighths %.2f\n", f.key,
                     sp::magnitudeDb(f.h, 0.0), sp::magnitudeDb(f.h, 0.25), sp::magnitudeDb(f.h, 0.375));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: emberdrive-soundpictures <data folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Opened before any scene is computed, so a file that cannot be created ends the run early
    // with code 1.
    std::FILE* figures = std::fopen((folder / "figures.txt").c_str(), "w");
    if (!figures) {
        std::fprintf(stderr, "emberdrive-soundpictures: cannot write %s\n", (folder / "figures.txt").c_str());
        return 1;
    }

    writeTransferCurves(folder);
    for (float gain : harmonicGains) {
        const sp::Scene scene = sp::harmonicScene(gain);
        writeColumn(folder / ("harmonics_gain" + std::to_string(static_cast<int>(gain)) + ".txt"), scene.output);
        std::fprintf(figures, "thd %g %.6f\n", gain, scene.figure);
    }
    for (const sp::SignalPathInfo& info : sp::signalPaths) {
        const sp::Scene scene = sp::aliasScene(info.path);
        writeColumn(folder / ("alias_" + std::string(info.key) + ".txt"), scene.output);
        std::fprintf(figures, "alias %s %.2f\n", info.key, scene.figure);
    }
    writeResampler(folder, figures);
    writeGainStep(folder);
    // Closing writes out what stdio still buffers; the read below opens the file anew and could
    // otherwise miss lines.
    std::fclose(figures);

    std::ifstream in(folder / "figures.txt");
    std::printf("%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
    return 0;
}
