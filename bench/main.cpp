// emberdrive's benchmark: what the engine and process() cost per host
// sample, against the limit that the down-sampler's recursion sets.
//
// A bit-exact engine cannot beat that recursion: ten dependent float
// operations per host sample. The tool measures one dependent add on the
// same pinned core in the same run and prints every figure also as a ratio
// to ten of them, so the table reads the same on any machine.
//
//   emberdrive-bench [--cpu N] [--runs N] [--seconds S] [BUNDLE]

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
#include "host/module.h"
#include "host/point_changes.h"
#include "host/processor.h"
#include "timing.h"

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
// 4 and Bias 0.5 settled, and the block record a real-time host reuses.
class Instance {
public:
    explicit Instance(const host::PluginFactory& factory, const Tuid& cid) {
        std::string error;
        processor_ = host::Processor::create(factory, cid, &error);
        if (!processor_) fail(error);
        host::ProcessorSetup setup;
        setup.sampleRate = sampleRate;
        setup.maxSamplesPerBlock = 4096;
        if (processor_->start(setup) != kResultOk) fail("the processor does not start");
        if (processor_->settleOn({{gainId, 0, gainFour}, {biasId, 0, biasHalf}}) != kResultOk)
            fail("the processor does not settle on Gain 4 and Bias 0.5");
        input_ = {1, 0, {&inputChannel_}};
        output_ = {1, 0, {&outputChannel_}};
    }

    host::PointChanges& changes() { return changes_; }

    void process(const float* input, float* output, int32_t samples) {
        inputChannel_ = const_cast<float*>(input);
        outputChannel_ = output;
        data_.numSamples = samples;
        data_.numInputs = samples > 0 ? 1 : 0;
        data_.numOutputs = samples > 0 ? 1 : 0;
        data_.inputs = &input_;
        data_.outputs = &output_;
        data_.inputParameterChanges = changes_.changes();
        processor_->process(data_);
    }

private:
    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "emberdrive-bench: %s\n", why.c_str());
        std::exit(1);
    }

    std::unique_ptr<host::Processor> processor_;
    host::PointChanges changes_;
    float* inputChannel_ = nullptr;
    float* outputChannel_ = nullptr;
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

Engine settledEngine() {
    Engine engine;
    engineInitialize(&engine);
    engineSetParameter(&engine, 0, 4.0f);
    engineSetParameter(&engine, 1, 0.5f);
    engineSetSampleRate(&engine, static_cast<float>(sampleRate));
    engineReset(&engine);
    return engine;
}

// Rows are kept and printed at the end, against the fastest add seen in the
// whole run: the add latency is measured again before every row, so a
// moment of contention on a shared machine does not set the unit.
class Table {
public:
    explicit Table(int runs) : runs_(runs) {}

    // Measures `work` (ns per host sample) and keeps it as a row.
    double perSample(const std::string& label, const std::function<double()>& work) {
        remeasure();
        const double ns = work();
        rows_.push_back({label, ns, "", true});
        return ns;
    }
    void plain(const std::string& label, double value, const char* unit) {
        rows_.push_back({label, value, unit, false});
    }
    void ratio(const std::string& label, double value) { rows_.push_back({label, value, "x", false}); }

    void print() const {
        std::printf("one dependent float add: %.3f ns (fastest of the run); limit, 10 adds per host sample: "
                    "%.2f ns\n\n",
                    addNs_, 10.0 * addNs_);
        std::printf("%-46s %12s %10s\n", "case", "value", "x limit");
        for (const Row& row : rows_) {
            if (row.againstLimit)
                std::printf("%-46s %9.2f ns %10.2f\n", row.label.c_str(), row.value, row.value / (10.0 * addNs_));
            else
                std::printf("%-46s %9.2f %-2s\n", row.label.c_str(), row.value, row.unit);
        }
    }

private:
    struct Row {
        std::string label;
        double value;
        const char* unit;
        bool againstLimit;
    };
    void remeasure() { addNs_ = std::min(addNs_, bench::dependentAddNs(runs_)); }

    int runs_;
    double addNs_ = 1e300;
    std::vector<Row> rows_;
};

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
        else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: emberdrive-bench [--cpu N] [--runs N] [--seconds S] [BUNDLE]\n");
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

    const size_t length = static_cast<size_t>(options.seconds * sampleRate) / 4096 * 4096;
    const std::vector<float> input = noise(length);
    std::vector<float> output(length);
    const double samples = static_cast<double>(length);

    std::printf("%zu samples of noise at 48 kHz, Gain 4, Bias 0.5, best of %d runs;\n", length, options.runs);
    std::printf("the host thread flushes subnormals to zero, as DAWs' audio threads do, unless a row says not\n\n");
    Table table(options.runs);
    const unsigned int hostMode = __builtin_ia32_stmxcsr();
    const unsigned int flushing = hostMode | 0x8040u, notFlushing = hostMode & ~0x8040u;
    __builtin_ia32_ldmxcsr(flushing);

    // A warm-up, so the first rows are not measured while the core is still
    // raising its clock.
    {
        Instance instance(factory, cid);
        for (int pass = 0; pass < 20; ++pass) runThrough(instance, input, output, 64, Automation::settled);
    }

    // process() on the module, by block size and automation.
    double settled4096 = 0.0, settled8 = 0.0, settled1 = 0.0, settled64 = 0.0;
    for (const Automation automation : {Automation::settled, Automation::ramp, Automation::alternating}) {
        for (const int32_t block : {1, 8, 32, 64, 512, 4096}) {
            Instance instance(factory, cid);
            const double ns = table.perSample(
                "process() " + std::string(name(automation)) + ", block " + std::to_string(block), [&] {
                    return bench::bestOfNs(options.runs, [&] {
                        runThrough(instance, input, output, block, automation);
                    }) / samples;
                });
            if (automation == Automation::settled) {
                if (block == 4096) settled4096 = ns;
                if (block == 64) settled64 = ns;
                if (block == 8) settled8 = ns;
                if (block == 1) settled1 = ns;
            }
        }
    }
    table.ratio("block 8 against block 4096, per sample", settled8 / settled4096);
    table.plain("fixed cost per call (block 1 minus one sample)", settled1 - settled4096, "ns");
    {
        // The same from a host thread whose floating-point mode the plug-in
        // must switch and switch back, and the call edges alone (a block of
        // no samples) in both modes.
        Instance instance(factory, cid);
        __builtin_ia32_ldmxcsr(notFlushing);
        const double block1 = bench::bestOfNs(options.runs, [&] {
            runThrough(instance, input, output, 1, Automation::settled);
        }) / samples;
        table.plain("fixed cost per call, host not flushing", block1 - settled4096, "ns");
        for (const unsigned int mode : {flushing, notFlushing}) {
            __builtin_ia32_ldmxcsr(mode);
            const double ns = bench::bestOfNs(options.runs, [&] {
                for (size_t i = 0; i < length; ++i) instance.process(input.data(), output.data(), 0);
            }) / samples;
            table.plain(mode == flushing ? "process() of 0 samples" : "process() of 0 samples, host not flushing",
                        ns, "ns");
        }
        __builtin_ia32_ldmxcsr(flushing);
    }

    // The engine alone, fused and stage by stage.
    for (const uint32_t block : {1u, 512u}) {
        for (const Automation automation : {Automation::settled, Automation::ramp, Automation::alternating}) {
            for (const auto& [label, process] : {std::pair<const char*, EngineProcess>{"engine", engineProcess},
                                                 {"stage-by-stage engine", engineProcessStaged}}) {
                Engine engine = settledEngine();
                table.perSample(std::string(label) + " " + name(automation) + ", block " + std::to_string(block),
                                [&] {
                                    return bench::bestOfNs(options.runs, [&] {
                                        runEngine(process, engine, input, output, block, automation);
                                    }) / samples;
                                });
            }
        }
    }

    // Many instances, one block each in turn, as a session of 64 tracks.
    {
        constexpr int instances = 64;
        constexpr int32_t block = 64;
        std::vector<std::unique_ptr<Instance>> pool;
        for (int i = 0; i < instances; ++i) pool.push_back(std::make_unique<Instance>(factory, cid));
        std::vector<std::vector<float>> inputs(instances), outputs(instances);
        for (int i = 0; i < instances; ++i) {
            inputs[i].assign(input.begin() + i * block, input.begin() + (i + 1) * block);
            outputs[i].resize(block);
        }
        const size_t rounds = length / block;
        const double ns = table.perSample("64 instances round-robin, block 64", [&] {
            return bench::bestOfNs(options.runs, [&] {
                       for (size_t round = 0; round < rounds; ++round)
                           for (int i = 0; i < instances; ++i)
                               pool[i]->process(inputs[i].data(), outputs[i].data(), block);
                   }) /
                   (static_cast<double>(rounds) * instances * block);
        });
        table.ratio("64 instances against one, per sample", ns / settled64);
    }

    // What a host pays to open the plug-in: load and enter the module, get
    // the factory, create and initialize two processors. Tearing down is
    // not timed.
    {
        double best = 1e300;
        for (int run = 0; run < options.runs; ++run) {
            std::unique_ptr<host::Module> m;
            std::unique_ptr<host::Processor> a, b;
            const double ns = bench::bestOfNs(1, [&] {
                std::string why;
                m = host::Module::load(options.bundle, &why);
                const host::PluginFactory f = m->factory();
                a = host::Processor::create(f, cid, &why);
                b = host::Processor::create(f, cid, &why);
                a->initialize();
                b->initialize();
            });
            best = std::min(best, ns);
        }
        table.plain("load + factory + 2 instances + initialize", best / 1000.0, "us");
    }
    table.print();
    __builtin_ia32_ldmxcsr(hostMode);
    return 0;
}
