/*
 * Drives a processor through the host layer for tests and checks what comes out. The usual path is
 * to create and settle a processor, cut a signal into blocks with a plan, render it with the
 * automation placed at block edges, and compare the samples with an engine run or a property such
 * as silence. Block plans and rendering depend on each other: a change is delivered only if a
 * block edge falls on its sample, so both must be given the same automation and placement. Setup
 * errors are mostly recorded as test failures, not thrown.
 */
#include "processor_support.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "engine_replay.h"
#include "host/memory_stream.h"
#include "tests/support/bundle_path.h"
#include "tests/support/loaded_module.h"
#include "tests/support/seed.h"
#include "tests/support/state_bytes.h"

namespace processor {

namespace {

// A missing class is recorded as a failure of the running test and a blank id comes back, so the
// caller still gets a value and the test goes on to its own checks.
Tuid classWithCategory(const char* category) {
    if (const std::optional<Tuid> id = factory().classOfCategory(category)) return *id;
    ADD_FAILURE() << "the factory has no class of category " << category;
    return Tuid{};
}

}  // namespace

golden::CoefficientSet coefficientSet() {
    const std::string name = test_support::environmentOr("EMBERDRIVE_COEFFICIENTS", "common");
    if (name == "macos") return golden::CoefficientSet::macos;
    // An unknown value ends the whole run, because going on with a default would compare the
    // engine against a set nobody asked for.
    if (name != "common") {
        std::fprintf(stderr, "EMBERDRIVE_COEFFICIENTS must be macos or common, not %s\n", name.c_str());
        std::abort();
    }
    return golden::CoefficientSet::common;
}

std::string goldenDirectory() { return EMBERDRIVE_GOLDEN_DIR; }

const std::vector<golden::Case>& goldenCases() {
    // The cases are loaded on the first call and kept until the program ends, so references to
    // them stay valid between tests.
    static const std::vector<golden::Case> cases = golden::loadCases(goldenDirectory());
    return cases;
}

const host::PluginFactory& factory() { return test_support::programModule().factory; }
Tuid processorClass() { return classWithCategory("Audio Module Class"); }
Tuid controllerClass() { return classWithCategory("Component Controller Class"); }

namespace {

// Returns null when creation fails, after recording the reason as a test failure; callers check
// the pointer before using it.
std::unique_ptr<host::Processor> created(const host::PluginFactory& factory, const Tuid& cid) {
    std::string error;
    std::unique_ptr<host::Processor> processor = host::Processor::create(factory, cid, &error);
    EXPECT_TRUE(processor) << error;
    return processor;
}

// Starts the processor first and then settles it on the two values, so that a render begins from a
// steady state and not from a glide. A failed step is recorded, but the processor is still handed
// to the test.
void settle(host::Processor& processor, double sampleRate, double gainNormalized, double biasNormalized) {
    host::ProcessorSetup setup;
    setup.sampleRate = sampleRate;
    // Bounds the blocks a test may send after settling; the longest length in the block length
    // tests is exactly 8192.
    setup.maxSamplesPerBlock = 8192;
    EXPECT_EQ(processor.start(setup), kResultOk);
    EXPECT_EQ(processor.settleOn({{gainId, 0, gainNormalized}, {biasId, 0, biasNormalized}}), kResultOk);
}

}  // namespace

std::unique_ptr<host::Processor> createProcessor() { return created(factory(), processorClass()); }

std::unique_ptr<host::Processor> createProcessor(const ModuleVariant& variant) {
    // The class id comes from the variant itself, not from a category lookup, since that lookup
    // reads the program's own module.
    return created(test_support::variantFactory(variant), variant.processorClass);
}

std::unique_ptr<host::Processor> startSettled(const ModuleVariant& variant, double sampleRate, double gainNormalized,
                                              double biasNormalized) {
    std::unique_ptr<host::Processor> processor = createProcessor(variant);
    if (processor) settle(*processor, sampleRate, gainNormalized, biasNormalized);
    return processor;
}

std::unique_ptr<host::Processor> startSettled(double sampleRate, double gainNormalized, double biasNormalized) {
    std::unique_ptr<host::Processor> processor = createProcessor();
    if (processor) settle(*processor, sampleRate, gainNormalized, biasNormalized);
    return processor;
}

// Sends the changes with a block of zero samples, so parameters move without any audio being
// rendered. The change list is a local that outlives the call, as the block only points to it.
tresult flush(host::Processor& processor, const std::vector<host::ParameterPoint>& points) {
    host::ParameterChanges changes(points);
    host::ProcessDataBuilder block;
    block.samples(0).inputChanges(changes.changes());
    return processor.process(block.build());
}

// Test names may hold only letters, digits and underscores, and std::to_string always writes a
// decimal point: 44100 becomes 44100_000000.
std::string rateName(const testing::TestParamInfo<double>& info) {
    std::string name = std::to_string(info.param);
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

// Maps 0.1 to 10 linearly onto 0 to 1 without clamping. A plain gain of 1 gives 0.9 / 9.9, which
// is 1/11.
double gainNormalized(double plain) { return (plain - 0.1) / (10.0 - 0.1); }
// Maps -2.5 to 2.5 onto 0 to 1, also unclamped: 0 gives 0.5 and 1 gives 3.5 / 5 = 0.7.
double biasNormalized(double plain) { return (plain + 2.5) / 5.0; }

// --- State ------------------------------------------------------------------

tresult loadState(host::Processor& processor, float gain, float bias) {
    host::MemoryStream stream(stateBytes(gain, bias));
    return processor.component().setState(stream.stream());
}

std::optional<StateValues> savedState(host::Processor& processor) {
    host::MemoryStream stream;
    // A state is exactly two 4-byte floats. A refused call or any other size gives an empty
    // result, which compares unequal to every expected state.
    if (processor.component().getState(stream.stream()) != kResultOk || stream.bytes().size() != 8) return {};
    StateValues state{};
    test_support::stateFloats(stream.bytes(), &state.gain, &state.bias);
    return state;
}

std::string describe(const std::optional<StateValues>& state) {
    if (!state) return "no state";
    char text[64];
    // Nine significant digits tell any two different floats apart, so a mismatch in the last bit
    // still shows in the message.
    std::snprintf(text, sizeof text, "gain %.9g, bias %.9g", state->gain, state->bias);
    return text;
}

// --- Signals and blocks -----------------------------------------------------

std::vector<float> noise(size_t count, uint32_t seed, float amplitude) {
    // The same seed repeats the same samples within one standard library. The generator's sequence
    // is fixed by the standard but the distribution's mapping is not, so don't store expected
    // samples from another platform.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float& s : samples) s = uniform(generator);
    return samples;
}

uint32_t testSeed() {
    // Cut to 32 bits before printing, so the printed number is the very seed the test uses.
    const uint32_t seed = static_cast<uint32_t>(test_support::propertySeed());
    std::printf("seed %u (EMBERDRIVE_SEED=%u replays it)\n", seed, seed);
    return seed;
}

namespace {

// Adds every change sample to the edges, then answers the block lengths.
std::vector<uint32_t> lengthsBetween(std::vector<size_t> edges, size_t length, const std::vector<Automation>& automation,
                                     Placement placement) {
    std::vector<size_t> changes;
    // Sample 0 needs no edge because the first block starts there, and a change at or past the end
    // has no block to start.
    for (const Automation& a : automation)
        if (a.sample > 0 && a.sample < length) changes.push_back(a.sample);
    edges.insert(edges.end(), changes.begin(), changes.end());
    std::sort(edges.begin(), edges.end());
    // A change that falls on a regular edge would otherwise appear twice and produce a block of
    // length 0.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (placement == Placement::endOfPreviousBlock) {
        // A block of 1 that ends on a change has no offset above 0 for it:
        // the plain edge next to the change goes.
        auto isChange = [&](size_t e) { return std::find(changes.begin(), changes.end(), e) != changes.end(); };
        std::vector<size_t> kept;
        for (size_t e : edges) {
            // With edges 512 and 1024 and a change at 513, the edge 513 replaces 512; with a
            // change at 511, the edge 512 is dropped. Two changes one sample apart both stay,
            // since neither may be lost, and rendering then reports the block of 1 between them.
            if (!kept.empty() && e - kept.back() < 2 && !(isChange(e) && isChange(kept.back()))) {
                if (isChange(e)) kept.back() = e;
                continue;
            }
            kept.push_back(e);
        }
        edges = kept;
    }
    std::vector<uint32_t> blocks;
    size_t start = 0;
    for (size_t e : edges) {
        blocks.push_back(static_cast<uint32_t>(e - start));
        start = e;
    }
    // The rest after the last edge: length 100 in blocks of 64 gives 64 and 36. The lengths always
    // add up to the full length.
    if (start < length) blocks.push_back(static_cast<uint32_t>(length - start));
    return blocks;
}

}  // namespace

std::vector<uint32_t> blockPlan(size_t length, uint32_t blockSize, const std::vector<Automation>& automation,
                                Placement placement) {
    std::vector<size_t> edges;
    // The block size must be above 0, or the loop never advances.
    for (size_t e = blockSize; e < length; e += blockSize) edges.push_back(e);
    return lengthsBetween(edges, length, automation, placement);
}

std::vector<uint32_t> randomBlockPlan(size_t length, uint32_t maxBlock, uint32_t seed,
                                      const std::vector<Automation>& automation, Placement placement,
                                      uint32_t minBlock) {
    // The minimum applies to the drawn lengths only; edges added for changes can cut shorter
    // blocks. It must not exceed the maximum, as the distribution requires.
    std::mt19937 generator(seed);
    std::uniform_int_distribution<uint32_t> size(minBlock, maxBlock);
    std::vector<size_t> edges;
    for (size_t e = size(generator); e < length; e += size(generator)) edges.push_back(e);
    return lengthsBetween(edges, length, automation, placement);
}

Channels renderChannels(host::Processor& processor, const Channels& inputs, const std::vector<uint32_t>& blocks,
                        const std::vector<Automation>& automation, Placement placement) {
    // The last change of a parameter at a sample is the one in force.
    std::map<std::pair<uint32_t, ParamID>, double> changes;
    // Later entries overwrite earlier ones for the same sample and parameter, and the map's order
    // walks the changes by rising sample.
    for (const Automation& a : automation) changes[{a.sample, a.id}] = a.normalized;

    const size_t width = inputs.size();
    // The first channel sets the length for all, so no other channel may be shorter.
    const size_t frames = width ? inputs[0].size() : 0;
    // Samples the processor leaves alone keep this fill value and show up in the result.
    Channels outputs(width, std::vector<float>(frames, unwritten));
    std::vector<const float*> in(width);
    std::vector<float*> out(width);
    size_t start = 0;
    for (uint32_t length : blocks) {
        const size_t end = start + length;
        std::vector<host::ParameterPoint> points;
        for (const auto& [key, value] : changes) {
            const auto [sample, id] = key;
            // A change at sample 0 has no block before it, so it goes to offset 0 of the first
            // block under either placement.
            if (placement == Placement::blockStart || sample == 0) {
                if (sample == start) points.push_back({id, 0, value});
                continue;
            }
            // The change takes force at the first sample of the next block, so it travels as the
            // last point of the block that ends there. For a change at 512 and a block from 0 to
            // 512, that is offset 511.
            if (sample != end) continue;
            const int32_t last = static_cast<int32_t>(length) - 1;
            // With a block of 1 the last offset is 0, which would read as a change at the block's
            // start, one sample early.
            if (last < 1) {
                ADD_FAILURE() << "the block before the change at " << sample << " has no offset above 0";
                continue;
            }
            // Needs at least 3 samples, so that offset 1 lies strictly before the last point and
            // the offsets keep rising.
            if (last >= 2) points.push_back({id, 1, 1.0 - value});  // a decoy, never applied
            points.push_back({id, last, value});
        }
        host::ParameterChanges queued(points);
        for (size_t c = 0; c < width; ++c) {
            in[c] = inputs[c].data() + start;
            out[c] = outputs[c].data() + start;
        }
        processor.process(in.data(), out.data(), static_cast<int32_t>(width), static_cast<int32_t>(length),
                          queued.changes());
        start = end;
    }
    return outputs;
}

std::vector<float> render(host::Processor& processor, const std::vector<float>& input,
                          const std::vector<uint32_t>& blocks, const std::vector<Automation>& automation,
                          Placement placement) {
    return renderChannels(processor, {input}, blocks, automation, placement)[0];
}

std::vector<float> render(host::Processor& processor, const std::vector<float>& input, uint32_t blockSize,
                          const std::vector<Automation>& automation, Placement placement) {
    // The plan and the rendering get the same automation and placement, which guarantees an edge
    // at each change inside the signal.
    return render(processor, input, blockPlan(input.size(), blockSize, automation, placement), automation, placement);
}

std::vector<float> engineReference(double sampleRate, double gainNormalized, double biasNormalized,
                                   const std::vector<float>& input, const std::vector<Automation>& automation) {
    golden::Case c;
    c.name = "reference";
    c.sampleRate = sampleRate;
    c.gainNormalized = gainNormalized;
    c.biasNormalized = biasNormalized;
    c.input = input;
    for (const Automation& a : automation)
        c.changes.push_back({a.sample, a.id == gainId ? 0u : 1u, a.normalized});
    // A stable sort keeps changes at the same sample in the order given, so which of them comes
    // last does not shift.
    std::stable_sort(c.changes.begin(), c.changes.end(),
                     [](const golden::Change& x, const golden::Change& y) { return x.sample < y.sample; });
    return golden::runEngine(c, coefficientSet());
}

// Turns a stored case back into automation by the same numbering as above: index 0 is the gain,
// any other the bias.
std::vector<Automation> automationOf(const golden::Case& c) {
    std::vector<Automation> automation;
    for (const golden::Change& change : c.changes)
        automation.push_back({change.sample, change.dataIndex == 0 ? gainId : biasId, change.normalized});
    return automation;
}

// --- Checks -----------------------------------------------------------------

testing::AssertionResult bitsEqual(const std::vector<float>& expected, const std::vector<float>& actual) {
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << "lengths " << expected.size() << " and " << actual.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        // Compares bit patterns because float equality would accept -0.0 for 0.0 and reject a NaN
        // that matches itself. Only the first difference is reported.
        const uint32_t e = std::bit_cast<uint32_t>(expected[i]), a = std::bit_cast<uint32_t>(actual[i]);
        if (e != a) {
            char text[128];
            std::snprintf(text, sizeof text, "sample %zu: expected %.9g (%08x), got %.9g (%08x)", i, expected[i],
                          e, actual[i], a);
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult allNormalOrZero(const std::vector<float>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        const int kind = std::fpclassify(samples[i]);
        // Zero of either sign passes here, while NaN, infinity and subnormals fail.
        if (kind != FP_NORMAL && kind != FP_ZERO)
            return testing::AssertionFailure() << "sample " << i << " is " << samples[i]
                                               << (kind == FP_SUBNORMAL ? " (subnormal)" : "");
    }
    return testing::AssertionSuccess();
}

// Stricter than comparing with 0.0f: only positive zero has all bits clear, so -0.0 fails. An
// empty vector passes.
testing::AssertionResult allZero(const std::vector<float>& samples) {
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::bit_cast<uint32_t>(samples[i]) != 0)
            return testing::AssertionFailure() << "sample " << i << " is " << samples[i];
    return testing::AssertionSuccess();
}

}  // namespace processor
