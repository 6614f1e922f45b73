// emberdrive's benchmark: what the engine and process() cost per host
// sample, against the limit that the down-sampler's recursion sets.
//
// A bit-exact engine cannot beat that recursion: per host sample it waits
// on eight dependent float adds and two dependent multiplies. The tool
// measures one dependent add and one dependent multiply on the same pinned
// core in the same run and prints every figure also as a ratio to that
// bound, so the table reads the same on any machine (on some processors a
// multiply takes half as long again as an add).
//
//   emberdrive-bench [--cpu N] [--runs N] [--seconds S] [--clap CLAP]
//                    [--stereo STEREO-BUNDLE] [BUNDLE]
//
// --cpu pins the thread to a core; --runs is the number of rounds, each of
// which runs every row once; --seconds is the length of the noise signal;
// --clap names the CLAP module whose rows stand beside the VST3 ones, and
// --stereo the stereo VST3 bundle of the stereo rows.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/engine.h"
#include "dsp/engine_staged.h"
#include "dsp/linked_engine.h"
#include "clap_instance.h"
#include "host/module.h"
#include "host/point_changes.h"
#include "host/processor.h"
#include "timing.h"

#if EMBERDRIVE_BENCH_LV2
#include <lv2/core/lv2.h>

#include "host/lv2/lv2_plugin.h"
#endif

namespace {

constexpr double sampleRate = 48000.0;
constexpr ParamID gainId = 0x686af6ff;
constexpr ParamID biasId = 0x03b15d59;
constexpr double gainFour = (4.0 - 0.1) / 9.9;  // normalized
constexpr double gainTwo = (2.0 - 0.1) / 9.9;
constexpr double biasHalf = (0.5 + 2.5) / 5.0;

struct Options {
    int cpu = -1;
    int runs = 7;
    double seconds = 2.0;
    std::string bundle = EMBERDRIVE_BENCH_BUNDLE;
    std::string clap = EMBERDRIVE_BENCH_CLAP;
#ifdef EMBERDRIVE_BENCH_STEREO_BUNDLE
    std::string stereoBundle = EMBERDRIVE_BENCH_STEREO_BUNDLE;
#else
    std::string stereoBundle;
#endif
};

// Full-scale pseudo-random input, so the saturator sees both of its branches.
std::vector<float> noise(size_t length) {
    std::vector<float> signal(length);
    uint32_t state = 0x12345678u;
    for (float& x : signal) {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(state)) * 0x1p-31f;
    }
    return signal;
}

enum class Automation { settled, ramp, alternating };

const char* name(Automation a) {
    switch (a) {
        case Automation::settled: return "settled";
        case Automation::ramp: return "ramp";
        case Automation::alternating: return "alternating";
    }
    return "";
}

// The normalized Gain for block `block` of `blocks`: nothing for settled, a
// new point on a slow triangle between Gain 2 and 4 every block for ramp,
// Gain 4 and 2 in turn for alternating (the glide never ends).
double gainFor(Automation a, uint64_t block, uint64_t blocks) {
    if (a == Automation::alternating) return (block & 1) ? gainTwo : gainFour;
    const double phase = static_cast<double>(block % blocks) / static_cast<double>(blocks);
    const double triangle = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
    return gainTwo + (gainFour - gainTwo) * triangle;
}

// One processor of the module, started the way a host starts it, with Gain
// 4 and Bias 0.5 settled, and the block record a real-time host reuses: one
// bus of `channels` on each side.
class Instance {
public:
    explicit Instance(const host::PluginFactory& factory, const Tuid& cid, int32_t channels = 1)
        : channels_(channels) {
        std::string error;
        processor_ = host::Processor::create(factory, cid, &error);
        if (!processor_) fail(error);
        host::ProcessorSetup setup;
        setup.sampleRate = sampleRate;
        setup.maxSamplesPerBlock = 4096;
        if (processor_->start(setup) != kResultOk) fail("the processor does not start");
        if (processor_->settleOn({{gainId, 0, gainFour}, {biasId, 0, biasHalf}}) != kResultOk)
            fail("the processor does not settle on Gain 4 and Bias 0.5");
        input_ = {channels, 0, {inputChannels_}};
        output_ = {channels, 0, {outputChannels_}};
    }

    host::PointChanges& changes() { return changes_; }

    // One mono block, as a host hands it: the pointers straight into the
    // record, so the rows of one channel time the plug-in, not this layer.
    void process(const float* input, float* output, int32_t samples) {
        inputChannels_[0] = const_cast<float*>(input);
        outputChannels_[0] = output;
        run(samples);
    }
    // input[c] into output[c] for each channel.
    void process(const float* const* input, float* const* output, int32_t samples) {
        for (int32_t c = 0; c < channels_; ++c) {
            inputChannels_[c] = const_cast<float*>(input[c]);
            outputChannels_[c] = output[c];
        }
        run(samples);
    }

private:
    void run(int32_t samples) {
        data_.numSamples = samples;
        data_.numInputs = samples > 0 ? 1 : 0;
        data_.numOutputs = samples > 0 ? 1 : 0;
        data_.inputs = &input_;
        data_.outputs = &output_;
        data_.inputParameterChanges = changes_.changes();
        processor_->process(data_);
    }

    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "emberdrive-bench: %s\n", why.c_str());
        std::exit(1);
    }

    std::unique_ptr<host::Processor> processor_;
    host::PointChanges changes_;
    int32_t channels_;
    float* inputChannels_[2] = {};
    float* outputChannels_[2] = {};
    AudioBusBuffers input_{}, output_{};
    ProcessData data_{};
};

// A whole signal through process() in blocks of `block` samples with the
// given automation.
void runThrough(Instance& instance, const std::vector<float>& input, std::vector<float>& output,
                int32_t block, Automation automation) {
    const uint64_t blocks = input.size() / static_cast<size_t>(block);
    for (uint64_t b = 0; b < blocks; ++b) {
        if (automation != Automation::settled) instance.changes().set(gainId, 0, gainFor(automation, b, blocks));
        const size_t at = b * static_cast<size_t>(block);
        instance.process(input.data() + at, output.data() + at, block);
    }
    instance.changes().clear();
}

#if EMBERDRIVE_BENCH_LV2
// One instance of the LV2 bundle, at Gain 4 and Bias 0.5 as the processors,
// run through its descriptor as an LV2 host runs it: the control values are
// the host's floats, read by run() at every block.
class Lv2Instance {
public:
    explicit Lv2Instance(const host::lv2::Plugin& plugin) {
        instance_ = plugin.instantiate(sampleRate);
        if (!instance_) {
            std::fprintf(stderr, "emberdrive-bench: the LV2 plug-in does not instantiate\n");
            std::exit(1);
        }
        gainPort_ = plugin.port("gain")->index;
        instance_->connect(gainPort_, &gain_);
        instance_->connect(plugin.port("bias")->index, &bias_);
        for (const host::lv2::Port* port : plugin.audioPorts(true)) inputPorts_.push_back(port->index);
        for (const host::lv2::Port* port : plugin.audioPorts(false)) outputPorts_.push_back(port->index);
        for (uint32_t port : inputPorts_) instance_->connect(port, &scratch_);
        for (uint32_t port : outputPorts_) instance_->connect(port, &scratch_);
        instance_->activate();
        descriptor_ = instance_->descriptor();
        handle_ = instance_->handle();
    }

    void setGain(double normalized) { gain_ = static_cast<float>(0.1 + 9.9 * normalized); }

    void run(const float* input, float* output, uint32_t samples) { run(&input, &output, samples); }
    // input[c] into output[c] for each of the plug-in's channels.
    void run(const float* const* input, float* const* output, uint32_t samples) {
        for (size_t c = 0; c < inputPorts_.size(); ++c)
            descriptor_->connect_port(handle_, inputPorts_[c], const_cast<float*>(input[c]));
        for (size_t c = 0; c < outputPorts_.size(); ++c) descriptor_->connect_port(handle_, outputPorts_[c], output[c]);
        descriptor_->run(handle_, samples);
    }

private:
    std::unique_ptr<host::lv2::Instance> instance_;
    const LV2_Descriptor* descriptor_ = nullptr;
    void* handle_ = nullptr;
    uint32_t gainPort_ = 0;
    std::vector<uint32_t> inputPorts_, outputPorts_;
    float gain_ = 4.0f, bias_ = 0.5f, scratch_ = 0.0f;
};

// The same as runThrough, through LV2's run().
void runThroughLv2(Lv2Instance& instance, const std::vector<float>& input, std::vector<float>& output,
                   uint32_t block, Automation automation) {
    const uint64_t blocks = input.size() / block;
    for (uint64_t b = 0; b < blocks; ++b) {
        if (automation != Automation::settled) instance.setGain(gainFor(automation, b, blocks));
        const size_t at = b * block;
        instance.run(input.data() + at, output.data() + at, block);
    }
    instance.setGain(gainFour);
}
#endif

using EngineProcess = void (*)(Engine*, const float*, float*, uint32_t);

// The engine alone, driven as the processor drives it: a target change at
// each block edge, the whole block in one call.
void runEngine(EngineProcess process, Engine& engine, const std::vector<float>& input,
               std::vector<float>& output, uint32_t block, Automation automation) {
    const uint64_t blocks = input.size() / block;
    for (uint64_t b = 0; b < blocks; ++b) {
        if (automation != Automation::settled)
            engineSetParameter(&engine, 0, static_cast<float>(0.1 + 9.9 * gainFor(automation, b, blocks)));
        process(&engine, input.data() + b * block, output.data() + b * block, block);
    }
}

LinkedEngine settledLinkedEngine(uint32_t channels) {
    LinkedEngine engine;
    linkedEngineInitialize(&engine, channels);
    linkedEngineSetParameter(&engine, 0, 4.0f);
    linkedEngineSetParameter(&engine, 1, 0.5f);
    linkedEngineSetSampleRate(&engine, static_cast<float>(sampleRate));
    linkedEngineReset(&engine);
    return engine;
}

// The same with several engines, one block each in turn: consecutive calls
// then share no data, so a core that could overlap one call's tail with the
// next call's start would show it here.
void runEnginesInTurn(std::vector<Engine>& engines, const std::vector<float>& input, std::vector<float>& output,
                      uint32_t block) {
    const uint64_t blocks = input.size() / block;
    for (uint64_t b = 0; b < blocks; ++b)
        engineProcess(&engines[b % engines.size()], input.data() + b * block, output.data() + b * block, block);
}

Engine settledEngine() {
    Engine engine;
    engineInitialize(&engine);
    engineSetParameter(&engine, 0, 4.0f);
    engineSetParameter(&engine, 1, 0.5f);
    engineSetSampleRate(&engine, static_cast<float>(sampleRate));
    engineReset(&engine);
    return engine;
}

// The signals of the stereo rows: the noise on the left, the same noise
// backwards on the right, so that the two channels differ at every sample.
struct StereoSignal {
    std::vector<float> input[2], output[2];
};

// The signal through `process(inputs, outputs, frames)` in blocks of
// `block`, on the first `channels` channels, with `change(normalized Gain)`
// before every block unless settled and `settle()` at the end.
template <class Process, class Change, class Settle>
void runChannels(StereoSignal& s, uint32_t block, Automation automation, Process process, Change change,
                 Settle settle) {
    const uint64_t blocks = s.input[0].size() / block;
    for (uint64_t b = 0; b < blocks; ++b) {
        if (automation != Automation::settled) change(gainFor(automation, b, blocks));
        const size_t at = b * block;
        const float* in[2] = {s.input[0].data() + at, s.input[1].data() + at};
        float* out[2] = {s.output[0].data() + at, s.output[1].data() + at};
        process(in, out, block);
    }
    settle();
}

// Every measured row runs once per round, all rows in turn, and keeps its
// fastest round: a burst of contention on a shared machine then spoils one
// round of every row instead of every round of a few. The add latency is
// measured in every round too, and the fastest add of the run is the unit.
// Derived rows are worked out from the measured ones after the last round.
class Table {
public:
    // A row measured against the limit: `once` runs the case once and
    // answers nanoseconds per host sample.
    size_t perSample(const std::string& label, std::function<double()> once) {
        return add({label, "", true, std::move(once), {}});
    }
    // A measured row in its own unit; `once` answers nanoseconds, shown
    // divided by `scale`.
    size_t measured(const std::string& label, const char* unit, double scale, std::function<double()> once) {
        return add({label, unit, false, [once = std::move(once), scale] { return once() / scale; }, {}});
    }
    // A row worked out from others once all are measured.
    void derived(const std::string& label, const char* unit, std::function<double()> value) {
        add({label, unit, false, {}, std::move(value)});
    }
    double value(size_t row) const { return rows_[row].value; }

    void run(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            addNs_ = std::min(addNs_, bench::dependentAddNs(1));
            multiplyNs_ = std::min(multiplyNs_, bench::dependentMultiplyNs(1));
            for (Row& row : rows_)
                if (row.once) row.value = std::min(row.value, row.once());
        }
        for (Row& row : rows_)
            if (row.derive) row.value = row.derive();
    }

    void print() const {
        std::printf("one dependent float add: %.3f ns, one dependent multiply: %.3f ns (fastest of the run);\n"
                    "limit, 8 adds and 2 multiplies per host sample: %.2f ns\n\n",
                    addNs_, multiplyNs_, limit());
        std::printf("%-46s %12s %10s\n", "case", "value", "x limit");
        for (const Row& row : rows_) {
            if (row.againstLimit)
                std::printf("%-46s %9.2f ns %10.2f\n", row.label.c_str(), row.value, row.value / limit());
            else
                std::printf("%-46s %9.2f %-2s\n", row.label.c_str(), row.value, row.unit);
        }
    }

private:
    struct Row {
        std::string label;
        const char* unit;
        bool againstLimit;
        std::function<double()> once;
        std::function<double()> derive;
        double value = 1e300;
    };
    size_t add(Row row) {
        rows_.push_back(std::move(row));
        return rows_.size() - 1;
    }

    // The down-sampler's chain per host sample.
    double limit() const { return 8.0 * addNs_ + 2.0 * multiplyNs_; }

    double addNs_ = 1e300;
    double multiplyNs_ = 1e300;
    std::vector<Row> rows_;
};

// One run of `work`, in nanoseconds.
double timeOnce(const std::function<void()>& work) { return bench::bestOfNs(1, work); }

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "emberdrive-bench: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--cpu") o.cpu = std::atoi(value());
        else if (arg == "--runs") o.runs = std::max(1, std::atoi(value()));
        else if (arg == "--seconds") o.seconds = std::max(0.1, std::atof(value()));
        else if (arg == "--clap") o.clap = value();
        else if (arg == "--stereo") o.stereoBundle = value();
        else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr,
                         "usage: emberdrive-bench [--cpu N] [--runs N] [--seconds S] [--clap CLAP] "
                         "[--stereo STEREO-BUNDLE] [BUNDLE]\n");
            std::exit(2);
        } else o.bundle = arg;
    }
    return o;
}

Tuid processorClass(const host::PluginFactory& factory) {
    if (const std::optional<Tuid> cid = factory.classOfCategory("Audio Module Class")) return *cid;
    std::fprintf(stderr, "emberdrive-bench: the factory has no audio processor\n");
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (options.cpu >= 0 && !bench::pinToCore(options.cpu))
        std::fprintf(stderr, "emberdrive-bench: could not pin to core %d; figures will be noisier\n", options.cpu);

    std::string error;
    auto module = host::Module::load(options.bundle, &error);
    if (!module) {
        std::fprintf(stderr, "emberdrive-bench: %s\n", error.c_str());
        return 1;
    }
    const host::PluginFactory factory = module->factory();
    const Tuid cid = processorClass(factory);
    // The stereo bundle of the stereo rows, loaded before any processor is
    // made, so that every processor is gone before it is unloaded.
    std::unique_ptr<host::Module> stereoModule;
    std::unique_ptr<host::PluginFactory> stereoFactory;
    if (!options.stereoBundle.empty()) {
        stereoModule = host::Module::load(options.stereoBundle, &error);
        if (!stereoModule) {
            std::fprintf(stderr, "emberdrive-bench: %s\n", error.c_str());
            return 1;
        }
        stereoFactory = std::make_unique<host::PluginFactory>(stereoModule->factory());
    }

    const size_t length = static_cast<size_t>(options.seconds * sampleRate) / 4096 * 4096;
    const std::vector<float> input = noise(length);
    std::vector<float> output(length);
    const double samples = static_cast<double>(length);

    std::printf("%zu samples of noise at 48 kHz, Gain 4, Bias 0.5, best of %d rounds;\n", length, options.runs);
    std::printf("the host thread flushes subnormals to zero, as DAWs' audio threads do, unless a row says not;\n");
    std::printf("a stereo row is per frame (a sample of each channel), against a mono row per sample\n\n");
    Table table;
    const unsigned int hostMode = __builtin_ia32_stmxcsr();
    const unsigned int flushing = hostMode | 0x8040u, notFlushing = hostMode & ~0x8040u;
    __builtin_ia32_ldmxcsr(flushing);
    // Runs `work` with the host thread not flushing, as the rows that say so.
    auto notFlushingHost = [&](const std::function<double()>& work) {
        __builtin_ia32_ldmxcsr(notFlushing);
        const double ns = work();
        __builtin_ia32_ldmxcsr(flushing);
        return ns;
    };

    // A warm-up, so the first round is not measured while the core is still
    // raising its clock.
    {
        Instance instance(factory, cid);
        for (int pass = 0; pass < 20; ++pass) runThrough(instance, input, output, 64, Automation::settled);
    }

    // process() on the module, by block size and automation; each row keeps
    // its own instance from round to round.
    std::vector<std::unique_ptr<Instance>> instances;
    auto instance = [&]() -> Instance& {
        instances.push_back(std::make_unique<Instance>(factory, cid));
        return *instances.back();
    };
    size_t settled4096 = 0, settled8 = 0, settled1 = 0, settled64 = 0;
    for (const Automation automation : {Automation::settled, Automation::ramp, Automation::alternating}) {
        for (const int32_t block : {1, 8, 32, 64, 512, 4096}) {
            Instance* it = &instance();
            const size_t row = table.perSample(
                "process() " + std::string(name(automation)) + ", block " + std::to_string(block), [&, it, block, automation] {
                    return timeOnce([&] { runThrough(*it, input, output, block, automation); }) / samples;
                });
            if (automation == Automation::settled) {
                if (block == 4096) settled4096 = row;
                if (block == 64) settled64 = row;
                if (block == 8) settled8 = row;
                if (block == 1) settled1 = row;
            }
        }
    }
    // The CLAP module's process() beside the VST3 one: settled at block 512,
    // and at block 64 with a change of Gain at the start of every block.
    auto clapModule = host::ClapModule::load(options.clap, &error);
    if (!clapModule) {
        std::fprintf(stderr, "emberdrive-bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<bench::ClapInstance>> clapInstances;
    for (const auto& [block, automation] : {std::pair{512, Automation::settled}, std::pair{64, Automation::ramp}}) {
        clapInstances.push_back(std::make_unique<bench::ClapInstance>(*clapModule, sampleRate, 4.0, 0.5));
        bench::ClapInstance* it = clapInstances.back().get();
        const uint32_t frames = static_cast<uint32_t>(block);
        const Automation a = automation;
        table.perSample("CLAP process() " + std::string(name(a)) + ", block " + std::to_string(block), [&, it, frames, a] {
            return timeOnce([&] {
                       const uint64_t blocks = input.size() / frames;
                       for (uint64_t b = 0; b < blocks; ++b) {
                           if (a != Automation::settled) it->setChange(gainId, 0.1 + 9.9 * gainFor(a, b, blocks));
                           it->process(input.data() + b * frames, output.data() + b * frames, frames);
                       }
                       it->clearChange();
                   }) /
                   samples;
        });
    }
    table.derived("block 8 against block 4096, per sample", "x",
                  [&] { return table.value(settled8) / table.value(settled4096); });
    table.derived("fixed cost per call (block 1 minus one sample)", "ns",
                  [&] { return table.value(settled1) - table.value(settled4096); });
    // The same from a host thread whose floating-point mode the plug-in must
    // switch and switch back, and the call edges alone (a block of no
    // samples) in both modes.
    {
        Instance* it = &instance();
        const size_t block1 = table.perSample("process() settled, block 1, host not flushing", [&, it] {
            return notFlushingHost([&] { return timeOnce([&] { runThrough(*it, input, output, 1, Automation::settled); }); }) /
                   samples;
        });
        table.derived("fixed cost per call, host not flushing", "ns",
                      [&, block1] { return table.value(block1) - table.value(settled4096); });
        auto edges = [&, it] { for (size_t i = 0; i < length; ++i) it->process(input.data(), output.data(), 0); };
        table.measured("process() of 0 samples", "ns", samples, [&, edges] { return timeOnce(edges); });
        table.measured("process() of 0 samples, host not flushing", "ns", samples,
                       [&, edges] { return notFlushingHost([&] { return timeOnce(edges); }); });
    }

#if EMBERDRIVE_BENCH_LV2
    // The LV2 plug-in's run() beside process(), at the same blocks.
    const std::unique_ptr<host::lv2::Plugin> lv2 = host::lv2::Plugin::load(EMBERDRIVE_BENCH_LV2_BUNDLE, &error);
    if (!lv2) {
        std::fprintf(stderr, "emberdrive-bench: %s\n", error.c_str());
        return 1;
    }
    // Loaded before the instances are made, so that they are freed first.
    const std::unique_ptr<host::lv2::Plugin> lv2Stereo = host::lv2::Plugin::load(
        EMBERDRIVE_BENCH_LV2_BUNDLE, &error, "https://tennor.example/plugins/emberdrive-stereo");
    if (!lv2Stereo) {
        std::fprintf(stderr, "emberdrive-bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<Lv2Instance>> lv2Instances;
    for (const Automation automation : {Automation::settled, Automation::ramp}) {
        for (const uint32_t block : {64u, 512u}) {
            lv2Instances.push_back(std::make_unique<Lv2Instance>(*lv2));
            Lv2Instance* it = lv2Instances.back().get();
            table.perSample("LV2 run() " + std::string(name(automation)) + ", block " + std::to_string(block),
                            [&, it, block, automation] {
                                return timeOnce([&] { runThroughLv2(*it, input, output, block, automation); }) /
                                       samples;
                            });
        }
    }
#endif

    // Stereo against mono in every format, at block 512, settled and with a
    // change of Gain at the start of every block: a stereo frame against a
    // mono sample, each channel's chain filling the other's waits.
    StereoSignal stereo;
    stereo.input[0] = input;
    stereo.input[1].assign(input.rbegin(), input.rend());
    stereo.output[0].resize(length);
    stereo.output[1].resize(length);
    constexpr uint32_t stereoBlock = 512;
    // A mono and a stereo row per automation, and their ratio; `row(channels,
    // automation)` gives the function that runs the whole signal once.
    auto stereoRows = [&](const std::string& format, auto row) {
        for (const Automation automation : {Automation::settled, Automation::ramp}) {
            size_t rows[2];
            for (const uint32_t channels : {1u, 2u}) {
                std::function<void()> run = row(channels, automation);
                rows[channels - 1] = table.perSample(
                    format + (channels == 2 ? " stereo " : " mono ") + name(automation) + ", block 512",
                    [run, samples] { return timeOnce(run) / samples; });
            }
            table.derived(format + " stereo against mono, " + name(automation), "x",
                          [&, rows] { return table.value(rows[1]) / table.value(rows[0]); });
        }
    };
    if (stereoFactory) {
        const Tuid stereoCid = processorClass(*stereoFactory);
        stereoRows("VST3", [&](uint32_t channels, Automation automation) -> std::function<void()> {
            instances.push_back(channels == 2 ? std::make_unique<Instance>(*stereoFactory, stereoCid, 2)
                                              : std::make_unique<Instance>(factory, cid, 1));
            Instance* it = instances.back().get();
            return [&, it, automation] {
                runChannels(
                    stereo, stereoBlock, automation,
                    [it](const float* const* in, float* const* out, uint32_t frames) {
                        it->process(in, out, static_cast<int32_t>(frames));
                    },
                    [it](double gain) { it->changes().set(gainId, 0, gain); }, [it] { it->changes().clear(); });
            };
        });
    }
    stereoRows("CLAP", [&](uint32_t channels, Automation automation) -> std::function<void()> {
        clapInstances.push_back(std::make_unique<bench::ClapInstance>(
            *clapModule, sampleRate, 4.0, 0.5, channels == 2 ? "com.tennor.emberdrive.stereo" : "", channels));
        bench::ClapInstance* it = clapInstances.back().get();
        return [&, it, automation] {
            runChannels(
                stereo, stereoBlock, automation,
                [it](const float* const* in, float* const* out, uint32_t frames) { it->process(in, out, frames); },
                [it](double gain) { it->setChange(gainId, 0.1 + 9.9 * gain); }, [it] { it->clearChange(); });
        };
    });
#if EMBERDRIVE_BENCH_LV2
    stereoRows("LV2", [&](uint32_t channels, Automation automation) -> std::function<void()> {
        lv2Instances.push_back(std::make_unique<Lv2Instance>(channels == 2 ? *lv2Stereo : *lv2));
        Lv2Instance* it = lv2Instances.back().get();
        return [&, it, automation] {
            runChannels(
                stereo, stereoBlock, automation,
                [it](const float* const* in, float* const* out, uint32_t frames) { it->run(in, out, frames); },
                [it](double gain) { it->setGain(gain); }, [it] { it->setGain(gainFour); });
        };
    });
#endif
    std::vector<std::unique_ptr<LinkedEngine>> linkedEngines;
    stereoRows("engine", [&](uint32_t channels, Automation automation) -> std::function<void()> {
        linkedEngines.push_back(std::make_unique<LinkedEngine>(settledLinkedEngine(channels)));
        LinkedEngine* it = linkedEngines.back().get();
        return [&, it, automation] {
            runChannels(
                stereo, stereoBlock, automation,
                [it](const float* const* in, float* const* out, uint32_t frames) {
                    linkedEngineProcess(it, in, out, frames);
                },
                [it](double gain) { linkedEngineSetParameter(it, 0, static_cast<float>(0.1 + 9.9 * gain)); },
                [] {});
        };
    });

    // The engine alone: fused, in the build engineProcess chooses here and in
    // the x86-64 baseline build, and stage by stage.
    std::vector<std::unique_ptr<Engine>> engines;
    for (const uint32_t block : {1u, 512u}) {
        for (const Automation automation : {Automation::settled, Automation::ramp, Automation::alternating}) {
            for (const auto& [label, process] : {std::pair<const char*, EngineProcess>{"engine", engineProcess},
                                                 {"engine, baseline build", engineProcessBaseline},
                                                 {"stage-by-stage engine", engineProcessStaged}}) {
                engines.push_back(std::make_unique<Engine>(settledEngine()));
                Engine* engine = engines.back().get();
                const EngineProcess run = process;
                table.perSample(std::string(label) + " " + name(automation) + ", block " + std::to_string(block),
                                [&, engine, block, automation, run] {
                                    return timeOnce([&] { runEngine(run, *engine, input, output, block, automation); }) /
                                           samples;
                                });
            }
        }
    }

    // The engine's own cost per call, settled: block 8 against the longest
    // block, and block 8 again with four engines in turn. Consecutive calls
    // then share no data, so a core that could start a call while the one
    // before is still running would show it in the second ratio.
    const auto engineRow = [&](const std::string& label, std::function<void()> work) {
        return table.perSample(label, [work = std::move(work), samples] { return timeOnce(work) / samples; });
    };
    Engine one = settledEngine();
    std::vector<Engine> four(4, settledEngine());
    const size_t engine8 = engineRow("engine settled, block 8", [&] {
        runEngine(engineProcess, one, input, output, 8, Automation::settled);
    });
    const size_t engine8InTurn = engineRow("engine settled, block 8, 4 engines in turn", [&] {
        runEnginesInTurn(four, input, output, 8);
    });
    const size_t engine4096 = engineRow("engine settled, block 4096", [&] {
        runEngine(engineProcess, one, input, output, 4096, Automation::settled);
    });
    table.derived("engine block 8 against block 4096, per sample", "x",
                  [&] { return table.value(engine8) / table.value(engine4096); });
    table.derived("engine block 8, 4 engines in turn against one", "x",
                  [&] { return table.value(engine8InTurn) / table.value(engine8); });

    // Many instances, one block each in turn, as a session of 64 tracks.
    constexpr int poolSize = 64;
    constexpr int32_t poolBlock = 64;
    std::vector<Instance*> pool;
    for (int i = 0; i < poolSize; ++i) pool.push_back(&instance());
    std::vector<std::vector<float>> inputs(poolSize), outputs(poolSize);
    for (int i = 0; i < poolSize; ++i) {
        inputs[i].assign(input.begin() + i * poolBlock, input.begin() + (i + 1) * poolBlock);
        outputs[i].resize(poolBlock);
    }
    const size_t poolRounds = length / poolBlock;
    const size_t many = table.perSample("64 instances round-robin, block 64", [&] {
        return timeOnce([&] {
                   for (size_t round = 0; round < poolRounds; ++round)
                       for (int i = 0; i < poolSize; ++i)
                           pool[i]->process(inputs[i].data(), outputs[i].data(), poolBlock);
               }) /
               (static_cast<double>(poolRounds) * poolSize * poolBlock);
    });
    table.derived("64 instances against one, per sample", "x",
                  [&] { return table.value(many) / table.value(settled64); });

    // What a host pays to open the plug-in: load and enter the module, get
    // the factory, create and initialize two processors. Tearing down is
    // not timed. The other rows leave the caches cold for the first opening
    // of a round, so each round opens it three times and keeps the fastest.
    table.measured("load + factory + 2 instances + initialize", "us", 1000.0, [&] {
        double best = 1e300;
        for (int again = 0; again < 3; ++again) {
            std::unique_ptr<host::Module> m;
            std::unique_ptr<host::Processor> a, b;
            best = std::min(best, timeOnce([&] {
                std::string why;
                m = host::Module::load(options.bundle, &why);
                const host::PluginFactory f = m->factory();
                a = host::Processor::create(f, cid, &why);
                b = host::Processor::create(f, cid, &why);
                a->initialize();
                b->initialize();
            }));
        }
        return best;
    });

    table.run(options.runs);
    table.print();
    __builtin_ia32_ldmxcsr(hostMode);
    return 0;
}
