// Soak: two processors from the same module, fed the same random calls for as
// long as asked: blocks of random length (in place or not) with random
// automation, silence, loud and hostile input, state loads and saves, new
// rates and reactivations. Every block is checked for finite output and for
// bits identical between the two; every load for a clamped round trip.
// A progress line every ten seconds; exit status 1 at the first fault.
//
// Usage: emberdrive_soak [seconds] [seed] [bundle]

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/factory.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "host/processor.h"
#include "host/text.h"
#include "tests/support/bundle_path.h"
#include "tests/support/loaded_module.h"
#include "tests/support/state_bytes.h"

namespace {

// Makes random calls on two processors and ends the program at the first check that fails. main
// runs steps in batches of 64 between looks at the clock, and a step is one of four actions: a
// block, a load, a save or a reactivation. Each action reaches both processors with the same data,
// so their states have to stay equal from step to step. The random choices come from one
// generator, so a seed repeats their sequence, while the time limit decides how far it goes.
constexpr ParamID gainId = 0x686af6ff;
constexpr ParamID biasId = 0x03b15d59;

// Blocks, samples, loads and activations count once for the pair. Saves count per processor, so
// one checkSave adds 2, and so does one loadState.
struct Counts {
    uint64_t blocks = 0, samples = 0, changes = 0, loads = 0, saves = 0, activations = 0, hostileSamples = 0;
    float loudest = 0.0f;
};

// Ends the program from wherever the check failed, so callers need no error path. std::exit does
// not destroy the caller's local objects.
[[noreturn]] void fault(const std::string& what, uint64_t block) {
    std::fprintf(stderr, "FAULT at block %" PRIu64 ": %s\n", block, what.c_str());
    std::exit(1);
}

class Soak {
public:
    Soak(const host::PluginFactory& factory, const Tuid& cid, uint32_t seed) : random_(seed) {
        std::string error;
        for (auto& p : processors_) {
            p = host::Processor::create(factory, cid, &error);
            if (!p) fault("cannot create a processor: " + error, 0);
        }
        host::ProcessorSetup setup;
        setup.sampleRate = 48000;
        for (auto& p : processors_)
            if (p->start(setup) != kResultOk) fault("the processor does not start", 0);
    }

    void step() {
        // Out of 100 values, 0 to 2 load, 3 and 4 save, 5 reactivates and the other 94 process a
        // block.
        const uint32_t what = pick(0, 99);
        if (what < 3) loadState();
        else if (what < 5) checkSave();
        else if (what < 6) reactivate();
        else block();
    }

    const Counts& counts() const { return counts_; }

private:
    // Both ends are included, so an index into an array needs its size minus 1 as the upper end.
    uint32_t pick(uint32_t low, uint32_t high) { return std::uniform_int_distribution<uint32_t>(low, high)(random_); }
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

    // Draws the input, the automation and the mode once, runs both processors on them, then checks
    // the outputs.
    void block() {
        static const uint32_t lengths[] = {1, 15, 16, 17, 32, 64, 128, 256, 512, 1024, 4096};
        // One block in four takes any length from 0 to 2048, the empty block included; the others
        // take one from the table.
        const uint32_t n = pick(0, 3) == 0 ? pick(0, 2048) : lengths[pick(0, std::size(lengths) - 1)];
        std::vector<float> input(n);
        const uint32_t kind = pick(0, 9);
        // One block in ten is silent and one in ten is loud, with a peak limit of up to 1000; the
        // rest stay within 1.5. The amplitude must not be negative, since it also gives the lower
        // end of the range.
        const float amplitude = kind == 0 ? 0.0f : kind == 1 ? uniform(1.0f, 1000.0f) : uniform(0.0f, 1.5f);
        for (float& x : input) x = uniform(-amplitude, amplitude);
        // An empty block has no sample to replace, and n - 1 would wrap round to 4294967295.
        if (n > 0 && pick(0, 199) == 0) {
            static const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                            -std::numeric_limits<float>::infinity(), 3e38f,
                                            std::numeric_limits<float>::denorm_min()};
            input[pick(0, n - 1)] = hostile[pick(0, std::size(hostile) - 1)];
            ++counts_.hostileSamples;
        }
        std::vector<host::ParameterPoint> points;
        for (ParamID id : {gainId, biasId}) {
            // Five times in eight a parameter gets no change in this block, otherwise 1 to 4.
            const uint32_t count = pick(0, 7) < 5 ? 0 : pick(1, 4);
            std::vector<int32_t> offsets;
            for (uint32_t k = 0; k < count; ++k) offsets.push_back(n == 0 ? 0 : static_cast<int32_t>(pick(0, n - 1)));
            // Random offsets come in any order; sorting puts each parameter's points in the order
            // of time. Equal offsets may occur.
            std::sort(offsets.begin(), offsets.end());
            for (int32_t offset : offsets) points.push_back({id, offset, std::uniform_real_distribution<double>(0.0, 1.0)(random_)});
            counts_.changes += count;
        }
        const bool inPlace = pick(0, 3) == 0;
        std::vector<float> outputs[2];
        for (int side = 0; side < 2; ++side) {
            host::ParameterChanges changes(points);
            // A sample that the processor leaves unwritten keeps this value, which would lift the
            // reported loudest output to at least 1234.5.
            outputs[side].assign(n, 1234.5f);
            tresult result;
            if (inPlace) {
                // The copy replaces the fill value, and input itself stays unchanged for the
                // second processor.
                outputs[side] = input;
                result = processors_[side]->processInPlace(outputs[side].data(), static_cast<int32_t>(n), changes.changes());
            } else {
                result = processors_[side]->process(input.data(), outputs[side].data(), static_cast<int32_t>(n), changes.changes());
            }
            if (result != kResultOk) fault("process answered " + std::to_string(result), counts_.blocks);
        }
        for (uint32_t i = 0; i < n; ++i) {
            // Only the first output is examined; the comparison of bits below extends the result
            // to the second.
            if (!std::isfinite(outputs[0][i])) fault("sample " + std::to_string(i) + " is not finite", counts_.blocks);
            counts_.loudest = std::max(counts_.loudest, std::fabs(outputs[0][i]));
        }
        // Compares bytes and not values, so -0 and +0 count as different.
        if (std::memcmp(outputs[0].data(), outputs[1].data(), n * sizeof(float)) != 0)
            fault("the two processors gave different bits", counts_.blocks);
        // Counted after the checks, so a fault names the block by its index from 0.
        ++counts_.blocks;
        counts_.samples += n;
    }

    std::vector<uint8_t> saved(host::Processor& p) {
        host::MemoryStream stream;
        if (p.component().getState(stream.stream()) != kResultOk || stream.bytes().size() != 8)
            fault("getState failed", counts_.blocks);
        ++counts_.saves;
        return stream.bytes();
    }

    void checkSave() {
        const std::vector<uint8_t> a = saved(*processors_[0]);
        if (a != saved(*processors_[1])) fault("the two processors save different states", counts_.blocks);
    }

    void loadState() {
        // One value in five comes from a wider range that goes past the limits, which puts the
        // clamping to work.
        const float gain = pick(0, 4) == 0 ? uniform(-50.0f, 50.0f) : uniform(0.1f, 10.0f);
        const float bias = pick(0, 4) == 0 ? uniform(-10.0f, 10.0f) : uniform(-2.5f, 2.5f);
        // The expected value is worked out here on its own: a gain of -20 becomes 0.1, and a bias
        // of 7 becomes 2.5.
        const float gainExpected = static_cast<float>(std::clamp(static_cast<double>(gain), 0.1, 10.0));
        const float biasExpected = static_cast<float>(std::clamp(static_cast<double>(bias), -2.5, 2.5));
        for (auto& p : processors_) {
            host::MemoryStream stream(test_support::stateBytes(gain, bias));
            if (p->component().setState(stream.stream()) != kResultOk) fault("setState refused a state", counts_.blocks);
            // Saved again at once, with no block in between, and compared byte for byte.
            if (saved(*p) != test_support::stateBytes(gainExpected, biasExpected))
                fault("the loaded state does not round-trip", counts_.blocks);
        }
        ++counts_.loads;
    }

    void reactivate() {
        static const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 22050.0, 8000.0};
        // Half of the time the processor is only switched off and on again, and the rate drawn
        // below goes unused.
        const bool newRate = pick(0, 1) == 0;
        host::ProcessorSetup setup;
        setup.sampleRate = rates[pick(0, std::size(rates) - 1)];
        for (auto& p : processors_) {
            if (p->setActive(false) != kResultOk) fault("deactivation failed", counts_.blocks);
            // Set-up has to come between the two setActive calls, while the processor is inactive.
            if (newRate && p->setupProcessing(setup) != kResultOk) fault("set-up refused", counts_.blocks);
            if (p->setActive(true) != kResultOk) fault("activation failed", counts_.blocks);
        }
        ++counts_.activations;
    }

    std::mt19937 random_;
    std::unique_ptr<host::Processor> processors_[2];
    Counts counts_;
};

Tuid processorClass(const host::PluginFactory& factory) {
    if (const std::optional<Tuid> id = factory.classOfCategory("Audio Module Class")) return *id;
    // fault does not return, so the function needs no return value here.
    fault("the factory has no processor class", 0);
}

void report(const char* what, double elapsed, const Counts& c) {
    std::printf("%s %7.0f s: %" PRIu64 " blocks, %" PRIu64 " samples (%.1f h of audio at 48 kHz), %" PRIu64
                " changes, %" PRIu64 " state loads, %" PRIu64 " saves, %" PRIu64 " reactivations, %" PRIu64
                " hostile samples, loudest output %.3f\n",
                what, elapsed, c.blocks, c.samples, static_cast<double>(c.samples) / 48000.0 / 3600.0, c.changes, c.loads,
                c.saves, c.activations, c.hostileSamples, static_cast<double>(c.loudest));
    // Makes the line appear at once even when the output goes to a file or a pipe, where it would
    // otherwise wait in a buffer.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0, and the run then ends after a single batch.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3600.0;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
    const std::string bundle = argc > 3 ? argv[3] : test_support::bundlePath();
    // Prints the seed even when it was drawn at random, so that the same sequence can be asked for
    // again.
    std::printf("soak of %s for %.0f s, seed %" PRIu32 "\n", bundle.c_str(), seconds, seed);

    std::string error;
    const test_support::LoadedModule module = test_support::loadModule(bundle, &error);
    if (!module) fault("cannot load " + bundle + ": " + error, 0);
    {
        // The inner block destroys the processors while the module that holds their code is still
        // loaded.
        Soak soak(module.factory, processorClass(module.factory), seed);
        using clock = std::chrono::steady_clock;
        const auto begin = clock::now();
        auto nextReport = begin + std::chrono::seconds(10);
        for (;;) {
            // The clock is read only between batches, so a run may go past its limit by the rest
            // of a batch.
            for (int i = 0; i < 64; ++i) soak.step();
            const auto now = clock::now();
            const double elapsed = std::chrono::duration<double>(now - begin).count();
            if (elapsed >= seconds) {
                report("done", elapsed, soak.counts());
                break;
            }
            if (now >= nextReport) {
                report("soak", elapsed, soak.counts());
                // Counts on from the planned time and not from now: a report made at 10.3 s is
                // still followed by one due at 20 s.
                nextReport += std::chrono::seconds(10);
            }
        }
    }
    return 0;
}
