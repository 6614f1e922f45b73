// emberhost render on a 10-minute 48 kHz file: the tool finishes, and its
// output is bit for bit what the same samples and the same automation give
// when sent through the host library directly.
//
//   emberdrive_render_check <emberhost> <bundle> <work folder>
//
// The direct run sends every change at offset 0 of the block at which the
// tool's point takes effect: points inside a block count from the next
// block on, so the two must agree.

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/factory.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/processor.h"
#include "host/text.h"
#include "tests/support/files.h"

namespace {

constexpr int sampleRate = 48000;
// 28,800,000 samples, which is exactly 56,250 blocks of 512.
constexpr int64_t frames = int64_t{10} * 60 * sampleRate;
constexpr int32_t blockSize = 512;
// The same ids as in processor_support.h, which this program does not include; the two must stay
// equal.
constexpr ParamID gainId = 0x686af6ff, biasId = 0x03b15d59;

struct Point {
    int64_t sample;
    ParamID id;
    double normalized;
};

// Returns the exit code 1, so main can report and leave in one statement.
int failed(const std::string& message) {
    std::fprintf(stderr, "render check: %s\n", message.c_str());
    return 1;
}

// Closes the file on early returns too. unique_ptr does not call the deleter for null, so a failed
// open needs no special case.
struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

SoundFile openFile(const std::string& path, int mode, SF_INFO* info) { return SoundFile(sf_open(path.c_str(), mode, info)); }

// A full-scale mix of noise and a slow sweep, written in pieces.
bool writeInput(const std::string& path) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SoundFile file = openFile(path, SFM_WRITE, &info);
    if (!file) return false;
    // The fixed seed makes the input repeatable from run to run with the same standard library.
    std::mt19937 generator(2024);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> piece(65536);
    for (int64_t done = 0; done < frames;) {
        // The last piece is shorter: 439 full pieces of 65,536 leave 29,696 samples.
        const int64_t n = std::min<int64_t>(static_cast<int64_t>(piece.size()), frames - done);
        for (int64_t i = 0; i < n; ++i) {
            // Time comes from the position in the whole file, so the sweep runs on without a jump
            // between pieces.
            const double t = static_cast<double>(done + i) / sampleRate;
            // The phase 30t + t²/2 makes the sweep's frequency 30 + t Hz, from 30 Hz up to 630 Hz
            // after ten minutes. Noise and sine of 0.5 each keep the sum within full scale.
            piece[i] = noise(generator) + static_cast<float>(0.5 * std::sin(2 * 3.141592653589793 * 30 * t * (1 + t / 60)));
        }
        if (sf_writef_float(file.get(), piece.data(), n) != n) return false;
        done += n;
    }
    return true;
}

// A change about every 7 seconds, alternating between the parameters: half
// of them on a block edge, the others inside a block.
std::vector<Point> automation() {
    std::vector<Point> points;
    // 656 * 512 = 335,872 samples, a whole number of blocks, so multiples of it are block edges.
    const int64_t spacing = 656 * blockSize;
    for (int k = 1; k * spacing < frames; ++k) {
        // Odd k stays on the edge. Even k is moved by 100 + k, at most 184 for the 85 points that
        // fit, so it stays inside the block: k = 2 gives 671,744 + 102 = 671,846.
        const int64_t at = k * spacing + (k % 2 ? 0 : 100 + k);
        // The fraction of 0.37 * k spreads the values over the range: k = 3 gives 0.11.
        points.push_back({at, k % 2 ? gainId : biasId, std::fmod(0.37 * k, 1.0)});
    }
    return points;
}

bool writeAutomation(const std::string& path, const std::vector<Point>& points) {
    std::ofstream file(path);
    file << "# time, parameter, normalized value\n";
    char line[96];
    for (const Point& p : points) {
        // Seventeen significant digits bring a double back unchanged, which a bit-exact comparison
        // needs. Gain is written by name and the other parameter by its id, so the tool has to
        // accept both forms.
        std::snprintf(line, sizeof line, "%lld %s %.17g\n", static_cast<long long>(p.sample),
                      p.id == gainId ? "Gain" : "0x03b15d59", p.normalized);
        file << line;
    }
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return failed("usage: emberdrive_render_check <emberhost> <bundle> <work folder>");
    const std::string tool = argv[1], bundle = argv[2];
    const std::filesystem::path work = argv[3];
    std::filesystem::create_directories(work);
    const std::string input = (work / "ten-minutes.wav").string(), output = (work / "rendered.wav").string(),
                      automationFile = (work / "automation.txt").string();

    const std::vector<Point> points = automation();
    if (!writeInput(input) || !writeAutomation(automationFile, points)) return failed("cannot write the input files");

    using test_support::shellQuoted;
    // The gain and bias given here are plain values and must match the normalized ones passed to
    // settleOn below, or the runs differ from the first samples on.
    const std::string command = shellQuoted(tool) + " render " + shellQuoted(bundle) + " " + shellQuoted(input) + " " +
                                shellQuoted(output) + " --gain 4 --bias 0.5 --automation " +
                                shellQuoted(automationFile);
    const auto began = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return failed("failed: " + command);
    std::printf("the tool took %.2f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());

    // The same through the host library.
    std::string error;
    // Declared before the processor and so destroyed after it, which keeps the module loaded for
    // as long as the processor exists.
    std::unique_ptr<host::Module> module = host::Module::load(bundle, &error);
    if (!module) return failed(error);
    const host::PluginFactory factory = module->factory();
    const std::optional<Tuid> processorClass = factory.classOfCategory("Audio Module Class");
    if (!processorClass) return failed("the factory has no processor class");
    std::unique_ptr<host::Processor> processor = host::Processor::create(factory, *processorClass, &error);
    if (!processor) return failed(error);
    host::ProcessorSetup setup;
    setup.sampleRate = sampleRate;
    setup.maxSamplesPerBlock = blockSize;
    if (processor->start(setup) != kResultOk) return failed("the processor does not start");
    // Plain 4 and 0.5 become 3.9 / 9.9, about 0.394, and 3 / 5 = 0.6.
    if (processor->settleOn({{gainId, 0, (4.0 - 0.1) / (10.0 - 0.1)}, {biasId, 0, (0.5 + 2.5) / 5.0}}) != kResultOk)
        return failed("the processor does not settle on its starting values");
    std::map<int64_t, std::vector<host::ParameterPoint>> atEdge;
    // Rounds a position up to a block edge: 671,846 moves to 672,256, while a point already on an
    // edge, such as 335,872, stays there.
    for (const Point& p : points)
        atEdge[(p.sample + blockSize - 1) / blockSize * blockSize].push_back({p.id, 0, p.normalized});

    SF_INFO inInfo{}, outInfo{};
    SoundFile in = openFile(input, SFM_READ, &inInfo), out = openFile(output, SFM_READ, &outInfo);
    if (!in || !out) return failed("cannot read the files back");
    // Checked before reading, because sf_readf_float stores one value per channel for each frame
    // and the buffers have room for one channel only.
    if (outInfo.channels != 1 || outInfo.samplerate != sampleRate || outInfo.frames != frames ||
        (outInfo.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT)
        return failed("the rendered file is not 10 minutes of mono 32-bit float at 48 kHz");
    std::vector<float> block(blockSize), expected(blockSize), rendered(blockSize);
    for (int64_t start = 0; start < frames; start += blockSize) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(blockSize, frames - start));
        // Both files advance in step, so a short read in either would shift the comparison.
        if (sf_readf_float(in.get(), block.data(), n) != n || sf_readf_float(out.get(), rendered.data(), n) != n)
            return failed("short read at sample " + std::to_string(start));
        // count comes first because operator[] would add an empty entry to the map for nearly
        // every block.
        host::ParameterChanges changes(atEdge.count(start) ? atEdge[start] : std::vector<host::ParameterPoint>{});
        processor->process(block.data(), expected.data(), n, changes.changes());
        for (int32_t i = 0; i < n; ++i)
            if (std::bit_cast<uint32_t>(expected[i]) != std::bit_cast<uint32_t>(rendered[i]))
                return failed("sample " + std::to_string(start + i) + ": the tool wrote " + std::to_string(rendered[i]) +
                              ", the host library gives " + std::to_string(expected[i]));
    }
    // Reached only when everything matched; the failure paths return earlier and leave the files
    // for inspection. The whole folder goes, including anything else in it, so the caller must
    // pass one that is used for nothing else.
    std::filesystem::remove_all(work);
    std::printf("%lld samples equal bit for bit\n", static_cast<long long>(frames));
    return 0;
}
