// Writes the engine's golden cases: the input signals, the case list and the
// engine's output for both coefficient sets. The signals are stored as bits,
// so the math library that made them never matters again.
//
//   emberdrive-golden DIRECTORY

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_replay.h"
#include "golden.h"

namespace {

struct Signal {
    std::string file;
    std::vector<float> samples;
};

Signal impulse() {
    std::vector<float> samples(1024, 0.0f);
    samples[0] = 1.0f;
    return {"signal-impulse.txt", samples};
}

Signal silence() { return {"signal-silence.txt", std::vector<float>(3072, 0.0f)}; }

// Exponential sweep from 20 Hz to 20 kHz (at 48 kHz) at 0.8 of full scale.
Signal sweep() {
    const size_t length = 3072;
    const double rate = 48000, low = 20, high = 20000, amplitude = 0.8;
    const double duration = length / rate, growth = std::log(high / low);
    std::vector<float> samples(length);
    for (size_t i = 0; i < length; ++i) {
        const double t = i / rate;
        // Phase is the integral of a frequency growing as low * exp(t / duration * growth); the -
        // 1 starts it at zero. Here duration is 3072 / 48000 = 0.064 s and growth is ln 1000,
        // about 6.91, so the frequency would reach high at t = duration, one sample after the
        // last.
        const double phase = 2 * std::numbers::pi * low * duration / growth *
                             (std::exp(t / duration * growth) - 1);
        samples[i] = static_cast<float>(amplitude * std::sin(phase));
    }
    return {"signal-sweep.txt", samples};
}

// Full-scale uniform noise in [-1, 1) from a fixed splitmix64 stream; every
// value is a multiple of 2^-23, so it is exact in float.
Signal noise() {
    // The seed is fixed and unsigned overflow wraps by definition, so every run gives the same
    // samples.
    uint64_t state = 0x656d626572647276u;
    std::vector<float> samples(3072);
    for (float& sample : samples) {
        state += 0x9E3779B97F4A7C15u;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z = z ^ (z >> 31);
        // The top 24 bits give 0 to 16777215; subtracting 2^23 moves that to -8388608 to 8388607,
        // and the scale below makes it -1.0 to 1 - 2^-23.
        const int32_t value = static_cast<int32_t>(z >> 40) - (1 << 23);
        sample = static_cast<float>(value) * 0x1p-23f;
    }
    return {"signal-noise.txt", samples};
}

// Normalized values of plain settings.
double gainAt(double plain) { return (plain - 0.1) / (10.0 - 0.1); }
double biasAt(double plain) { return (plain + 2.5) / 5.0; }

constexpr double gainOne = 0.09090909090909091;  // exactly 1.0 in plain
// Stops the build if the literal ever differs from the double that gainAt's formula gives for 1.0.
static_assert(gainOne == (1.0 - 0.1) / (10.0 - 0.1));
constexpr double gainMin = 0.0, gainMax = 1.0, biasMin = 0.0, biasZero = 0.5, biasMax = 1.0;

// signal is borrowed, so the Signal must outlive the definition. length takes a prefix of it and
// must not exceed its sample count; changes are listed in sample order, as runEngine consumes
// them.
struct CaseDefinition {
    std::string name;
    double sampleRate;
    double gain, bias;
    const Signal* signal;
    size_t length;
    std::vector<golden::Change> changes;
};

// The middle field is the dataIndex runEngine hands to the engine: 0 for Gain, 1 for Bias.
// writeManifest tells them apart by the same number.
golden::Change gainChange(uint32_t sample, double normalized) { return {sample, 0, normalized}; }
golden::Change biasChange(uint32_t sample, double normalized) { return {sample, 1, normalized}; }

// A host automating Gain up and Bias across their ranges, one point per
// 64-sample block, so the glides never settle.
std::vector<golden::Change> automationRamp(size_t length) {
    std::vector<golden::Change> changes;
    // For 3072 samples this is 48 points, of which blocks 1 to 47 become changes; block 24 sets
    // both parameters to 0.5 at sample 1536. Block 0 is left out because the case's initial values
    // stand for it: progress 0 is Gain at minimum and Bias at maximum.
    const uint32_t points = static_cast<uint32_t>(length / 64);
    for (uint32_t block = 1; block < points; ++block) {
        const double progress = static_cast<double>(block) / points;
        changes.push_back(gainChange(block * 64, progress));
        changes.push_back(biasChange(block * 64, 1.0 - progress));
    }
    return changes;
}

// The definitions keep pointers to the four signals, so a temporary must not be passed if they are
// to be used later. Their order becomes the manifest's order, which main relies on when it
// compares cases by index after reading them back.
std::vector<CaseDefinition> caseDefinitions(const Signal& impulseSignal, const Signal& sweepSignal,
                                            const Signal& noiseSignal, const Signal& silenceSignal) {
    const Signal* i = &impulseSignal;
    const Signal* s = &sweepSignal;
    const Signal* n = &noiseSignal;
    const Signal* z = &silenceSignal;
    return {
        {"impulse-unity-48k", 48000, gainOne, biasZero, i, 1024, {}},
        {"impulse-drive-biased-44k", 44100, 0.5, 0.75, i, 1024, {}},
        {"sweep-unity-48k", 48000, gainOne, biasZero, s, 3072, {}},
        {"sweep-drive-44k", 44100, 0.3, 0.4, s, 3072, {}},
        {"noise-gain-max-48k", 48000, gainMax, biasZero, n, 2048, {}},
        {"noise-extreme-high-48k", 48000, gainMax, biasMax, n, 2048, {}},
        {"noise-extreme-low-44k", 44100, gainMin, biasMin, n, 2048, {}},
        {"silence-gain-min-bias-min-48k", 48000, gainMin, biasMin, z, 512, {}},
        {"silence-gain-min-bias-max-44k", 44100, gainMin, biasMax, z, 512, {}},
        {"silence-gain-max-bias-min-44k", 44100, gainMax, biasMin, z, 512, {}},
        {"silence-gain-max-bias-max-48k", 48000, gainMax, biasMax, z, 512, {}},
        {"glide-gain-up-48k", 48000, gainOne, biasZero, s, 3072, {gainChange(256, gainMax)}},
        {"glide-gain-down-48k", 48000, gainMax, biasZero, s, 3072, {gainChange(256, gainOne)}},
        {"glide-bias-up-48k", 48000, gainOne, biasZero, n, 3072, {biasChange(256, biasMax)}},
        {"glide-bias-silence-44k", 44100, gainAt(2.0), biasZero, z, 3072,
         {biasChange(64, biasMax), biasChange(1024, biasMin)}},
        {"glide-interrupted-44k", 44100, gainOne, biasZero, s, 3072,
         {gainChange(128, gainMax), gainChange(640, gainAt(0.5)), biasChange(640, biasAt(-1.0)),
          biasChange(1024, biasAt(1.0))}},
        {"automation-ramp-48k", 48000, gainMin, biasMax, n, 3072, automationRamp(3072)},
    };
}

// Eight digits with leading zeros plus the terminator fill the buffer exactly: 1.0f gives
// 3f800000.
std::string hex32(float value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<uint32_t>(value));
    return text;
}

std::string hex64(double value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
    return text;
}

// The shortest text that reads back as the same double.
std::string decimal(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 is enough. to_chars writes
    // no terminator; result.ptr marks the end.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::ofstream create(const std::string& path) {
    std::ofstream file(path, std::ios::binary);  // '\n' on every platform
    if (!file) throw std::runtime_error(path + ": cannot create");
    return file;
}

void writeSamples(const std::string& path, const std::vector<float>& samples) {
    std::ofstream file = create(path);
    for (float sample : samples) file << hex32(sample) << '\n';
    // A failed insertion leaves the stream in a failed state, so one test after the loop notices
    // it.
    if (!file) throw std::runtime_error(path + ": write failed");
}

// Parameter values are written as bits, with the decimal after # repeating them for people. The
// sample rate is decimal only, which loses nothing because decimal() picks digits that read back
// as the same double: 44100 is written as 44100.
void writeManifest(const std::string& path, const std::vector<CaseDefinition>& definitions) {
    std::ofstream file = create(path);
    file << "# Golden cases of the emberdrive engine, written by emberdrive-golden; see "
            "README.md.\n# Normalized parameter values are double bit patterns.\n";
    for (const CaseDefinition& definition : definitions) {
        file << "\ncase " << definition.name << '\n'
             << "sampleRate " << decimal(definition.sampleRate) << '\n'
             << "gain " << hex64(definition.gain) << "  # " << decimal(definition.gain) << '\n'
             << "bias " << hex64(definition.bias) << "  # " << decimal(definition.bias) << '\n'
             << "input " << definition.signal->file << ' ' << definition.length << '\n';
        for (const golden::Change& change : definition.changes) {
            file << "change " << change.sample << (change.dataIndex == 0 ? " gain " : " bias ")
                 << hex64(change.normalized) << "  # " << decimal(change.normalized) << '\n';
        }
        file << "end\n";
    }
    if (!file) throw std::runtime_error(path + ": write failed");
}

// Copies the first length samples of the signal, so length must lie within it. The expected
// outputs are not filled in; main compares those against fresh engine runs.
golden::Case toCase(const CaseDefinition& definition) {
    golden::Case c;
    c.name = definition.name;
    c.sampleRate = definition.sampleRate;
    c.gainNormalized = definition.gain;
    c.biasNormalized = definition.bias;
    c.input.assign(definition.signal->samples.begin(), definition.signal->samples.begin() + definition.length);
    c.changes = definition.changes;
    return c;
}

}  // namespace

// Writes the signals, then the manifest, then one output file per case and coefficient set, and
// last loads the directory again to compare. Exits with 2 for a wrong argument count, 1 for an
// exception and 0 when everything read back alike. A failure part way leaves the files written so
// far in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: emberdrive-golden DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    try {
        // The indexes below follow this order, and the array outlives the definitions that point
        // into it.
        const Signal signals[] = {impulse(), sweep(), noise(), silence()};
        for (const Signal& signal : signals) writeSamples(directory + "/" + signal.file, signal.samples);
        const std::vector<CaseDefinition> definitions =
            caseDefinitions(signals[0], signals[1], signals[2], signals[3]);
        writeManifest(directory + "/cases.txt", definitions);
        for (const CaseDefinition& definition : definitions) {
            for (golden::CoefficientSet set : {golden::CoefficientSet::common, golden::CoefficientSet::macos}) {
                writeSamples(directory + "/" + definition.name + "." + golden::coefficientSetName(set) + ".txt",
                             golden::runEngine(toCase(definition), set));
            }
        }
        // Read everything back, so a file the reader would refuse or misread is
        // never committed.
        const std::vector<golden::Case> cases = golden::loadCases(directory);
        // Checked first because the loop indexes cases by the position in definitions.
        if (cases.size() != definitions.size()) throw std::runtime_error("case count read back differs");
        for (size_t i = 0; i < definitions.size(); ++i) {
            const golden::Case written = toCase(definitions[i]);
            const golden::Case& read = cases[i];
            // Compared as bits, -0.0 differs from 0.0 and a NaN equals itself; float == would do
            // the opposite on both.
            const auto bits = [](const std::vector<float>& samples) {
                std::vector<uint32_t> result;
                for (float sample : samples) result.push_back(std::bit_cast<uint32_t>(sample));
                return result;
            };
            // The cheap fields come first, so the engine runs again only once name, parameters,
            // changes and input agree. The reruns hold the files against a second computation, so
            // output that varies between the two runs also fails here.
            if (read.name != written.name || read.sampleRate != written.sampleRate ||
                read.gainNormalized != written.gainNormalized ||
                read.biasNormalized != written.biasNormalized ||
                !std::equal(read.changes.begin(), read.changes.end(), written.changes.begin(),
                            written.changes.end(),
                            [](const golden::Change& a, const golden::Change& b) {
                                return a.sample == b.sample && a.dataIndex == b.dataIndex &&
                                       std::bit_cast<uint64_t>(a.normalized) ==
                                           std::bit_cast<uint64_t>(b.normalized);
                            }) ||
                bits(read.input) != bits(written.input) ||
                bits(read.expectedCommon) != bits(golden::runEngine(written, golden::CoefficientSet::common)) ||
                bits(read.expectedMacos) != bits(golden::runEngine(written, golden::CoefficientSet::macos))) {
                throw std::runtime_error("case " + written.name + " reads back differently");
            }
        }
        std::cout << "wrote " << cases.size() << " cases to " << directory << '\n';
    } catch (const std::exception& error) {
        std::cerr << "emberdrive-golden: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
