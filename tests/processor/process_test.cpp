// Block processing: block lengths, buffers, the silent path, the floating
// point mode around the call, and blocks that no mono host would send.

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/host_object.h"
#include "host/parameter_changes.h"
#include "host/process_data.h"
#include "host/processor.h"
#include "processor_support.h"

namespace processor {
namespace {

const std::vector<float> signal = noise(20000, 7, 0.9f);
// Both parameters leave their defaults at sample 0, so with short blocks the block edges fall
// inside the glide. Gain ends at 0.1 + 9.9 * 0.8 = 8.02 and bias at -2.5 + 5 * 0.7 = 1.0.
const std::vector<Automation> glideUp = {{0, gainId, 0.8}, {0, biasId, 0.7}};

class BlockLength : public testing::TestWithParam<uint32_t> {};

// The expected output does not depend on the block length and is compared bit for bit, so engine
// state lost or repeated at a block edge shows up. The 1/11 and 0.5 are the normalized defaults
// that startSettled uses here, and the two must match.
TEST_P(BlockLength, DoesNotChangeTheOutput) {
    auto p = startSettled(48000);
    const std::vector<float> expected = engineReference(48000, 1.0 / 11.0, 0.5, signal, glideUp);
    EXPECT_TRUE(bitsEqual(expected, render(*p, signal, GetParam(), glideUp)));
    // Nothing behind the engine's scratch buffer was overwritten.
    EXPECT_EQ(savedState(*p), (StateValues{8.02f, 1.0f})) << describe(savedState(*p));
}

INSTANTIATE_TEST_SUITE_P(Lengths, BlockLength, testing::Values(1, 2, 15, 16, 17, 37, 100, 1024, 4096, 8192),
                         [](const auto& info) { return std::to_string(info.param); });

// Both processors get the same 4096 samples in eight blocks of 512. For one of them a single
// buffer is both input and output, which shows whether a sample is read after it was overwritten.
TEST(Buffers, InPlaceEqualsSeparateAndSeparateLeavesTheInputAlone) {
    auto separate = startSettled(48000, 0.6, 0.3);
    auto inPlace = startSettled(48000, 0.6, 0.3);
    const std::vector<float> input(signal.begin(), signal.begin() + 4096);
    std::vector<float> in = input, out(input.size()), shared = input;
    for (size_t offset = 0; offset < input.size(); offset += 512) {
        ASSERT_EQ(separate->process(in.data() + offset, out.data() + offset, 512), kResultOk);
        ASSERT_EQ(inPlace->processInPlace(shared.data() + offset, 512), kResultOk);
    }
    EXPECT_TRUE(bitsEqual(out, shared));
    EXPECT_TRUE(bitsEqual(input, in));
}

// The queue's log shows whether the intake ran at both edges: the start
// reads point 0, the end the last point.
void expectBothEdges(host::ParameterChanges& changes) {
    // Works only for a list whose first queue has exactly two points, so that point 1 is the last.
    // A count of one each also rules out a second reading of the same point.
    const host::CallLog& calls = changes.queue(0).log();
    EXPECT_EQ(calls.count("getPoint(0)"), 1u) << calls.text();
    EXPECT_EQ(calls.count("getPoint(1)"), 1u) << calls.text();
}

TEST(ZeroSamples, WriteNothingAndStillTakeTheChanges) {
    auto p = startSettled(48000);
    std::vector<float> in(16, 0.5f), out(16, 7.0f);
    // Offset 7 lies beyond a block of zero samples, yet the last point still counts: gain ends at
    // 0.1 + 9.9 * 0.9 = 9.01, not at the 5.05 of the first point.
    host::ParameterChanges changes({{gainId, 0, 0.5}, {gainId, 7, 0.9}});
    ASSERT_EQ(p->process(in.data(), out.data(), 0, changes.changes()), kResultOk);
    EXPECT_EQ(out, std::vector<float>(16, 7.0f));
    expectBothEdges(changes);
    EXPECT_EQ(savedState(*p), (StateValues{9.01f, 0.0f})) << describe(savedState(*p));
}

// A host that sends 64-bit buffers although the set-up refuses them gets
// 0.0 as doubles in every sample, nothing outside its buffers, and an engine
// that goes on as if the block had not come.
TEST(Doubles, ABlockOf64BitSamplesIsAnsweredWithSilenceInDoubles) {
    constexpr int32_t samples = 300, margin = 8;
    constexpr double fence = 1234.5;
    auto p = startSettled(48000, 0.6, 0.7), reference = startSettled(48000, 0.6, 0.7);
    std::vector<double> input(samples, 0.5), output(samples + 2 * margin, fence);
    double* in = input.data();
    double* out = output.data() + margin;
    AudioBusBuffers inputBus{}, outputBus{};
    inputBus.numChannels = outputBus.numChannels = 1;
    // channelBuffers64 is an array of channel pointers. For one channel the address of a local
    // pointer serves as that array, so in and out must live until process returns.
    inputBus.channelBuffers64 = &in;
    outputBus.channelBuffers64 = &out;
    host::ProcessDataBuilder builder;
    ProcessData& data = builder.samples(samples).sampleSize(kSample64).build();
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    ASSERT_EQ(p->process(data), kResultOk);
    for (int32_t i = 0; i < samples; ++i) {
        // Compared as bits, because -0.0 equals 0.0 with == but has its sign bit set.
        ASSERT_EQ(std::bit_cast<uint64_t>(out[i]), 0u) << "sample " << i;
    }
    for (int32_t i = 0; i < margin; ++i) {
        EXPECT_EQ(output[i], fence) << "before the buffer, " << i;
        EXPECT_EQ(output[margin + samples + i], fence) << "after the buffer, " << i;
    }
    EXPECT_TRUE(bitsEqual(render(*reference, signal, 64), render(*p, signal, 64)));
}

// The processor is started with its output bus switched off, which puts it on the silent path.
// Four channels on two buses must be zeroed for 64 samples and no further, and the parameter
// points still have to be taken at both edges.
TEST(Inactive, ZeroesEveryOutputChannelAndReadsNoInput) {
    auto p = createProcessor();
    host::ProcessorSetup setup;
    setup.outputBusActive = false;
    ASSERT_EQ(p->start(setup), kResultOk);
    std::vector<float> in(64, 0.5f);
    std::array<std::vector<float>, 4> outs;
    for (auto& o : outs) o.assign(64 + 8, 7.0f);
    host::ParameterChanges changes({{gainId, 0, 0.5}, {gainId, 7, 0.9}});
    host::ProcessDataBuilder block;
    block.samples(64)
        .inputBus({in.data()})
        .outputBus({outs[0].data(), outs[1].data()})
        .outputBus({outs[2].data(), outs[3].data()})
        .inputChanges(changes.changes());
    ASSERT_EQ(p->process(block.build()), kResultOk);
    for (size_t c = 0; c < outs.size(); ++c) {
        EXPECT_TRUE(allZero(std::vector<float>(outs[c].begin(), outs[c].begin() + 64))) << "channel " << c;
        EXPECT_EQ(std::vector<float>(outs[c].begin() + 64, outs[c].end()), std::vector<float>(8, 7.0f)) << "channel " << c;
    }
    EXPECT_EQ(in, std::vector<float>(64, 0.5f));
    expectBothEdges(changes);
    EXPECT_EQ(savedState(*p), (StateValues{9.01f, 0.0f}));
}

// --- Floating-point mode -------------------------------------------------------

constexpr unsigned int flushToZero = 0x8000, denormalsAreZero = 0x40, exceptionFlags = 0x3F;

struct ModeCase {
    const char* name;
    // Added to a base register in which the two flush bits are cleared. The rounding bits in some
    // rows show whether the processor leaves the rest of the register alone.
    unsigned int bits;
};

class FloatMode : public testing::TestWithParam<ModeCase> {
protected:
    // Runs also when an assertion ends a test early, so a changed mode cannot leak into the next
    // test.
    void TearDown() override { _mm_setcsr(saved_); }
    const unsigned int saved_ = _mm_getcsr();
};

// Covers four ways through process: a normal block, a silent one, a zero-length one and a call
// with null. The exception flags are sticky and ordinary arithmetic may raise them, so they are
// cleared in base and masked out of the result.
TEST_P(FloatMode, TheHostsModeComesBack) {
    auto active = startSettled(48000, 0.7, 0.8);
    auto silent = createProcessor();
    // Initialized but not started, this processor takes the silent path.
    ASSERT_EQ(silent->initialize(), kResultOk);
    std::vector<float> in(signal.begin(), signal.begin() + 300), out(300);
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"active block", [&] { active->process(in.data(), out.data(), 300); }},
        {"silent block", [&] { silent->process(in.data(), out.data(), 300); }},
        {"zero samples", [&] { active->process(in.data(), out.data(), 0); }},
        {"no process data", [&] { active->audioProcessor().process(nullptr); }},
    };
    const unsigned int base = (saved_ & ~(flushToZero | denormalsAreZero | exceptionFlags)) | GetParam().bits;
    for (const auto& call : calls) {
        _mm_setcsr(base);
        call.call();
        const unsigned int after = _mm_getcsr();
        // Restored before the check, so that the test library does not run in the mode under test.
        _mm_setcsr(saved_);
        EXPECT_EQ(after & ~exceptionFlags, base) << call.name;
    }
}

// What the register holds after a call, the exception flags included: the
// host's own register with its two bits, and with every flag it had set and
// every flag the call raised. The flags a block raises are taken from a twin
// processor that runs the same block with both bits already on; the model
// is the one the processor has always followed (set each bit, restore each
// bit, touch nothing else).
TEST_P(FloatMode, AfterTheCallTheRegisterIsTheHostsWithTheFlagsRaisedMeanwhile) {
    std::vector<float> noisy(signal.begin(), signal.begin() + 300), bad = noisy;
    bad[100] = std::numeric_limits<float>::quiet_NaN();
    bad[101] = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        const std::vector<float>* input;
    } blocks[] = {{"noise", &noisy}, {"NaN and infinity", &bad}};
    // Between no flags and all six, 0x09 has invalid operation and overflow already set.
    for (const unsigned int flagsBefore : {0u, 0x09u, exceptionFlags}) {
        for (const auto& block : blocks) {
            SCOPED_TRACE(std::string(block.name) + ", flags before " + std::to_string(flagsBefore));
            // A fresh pair for each combination: a NaN from one block could otherwise linger in
            // the engine and change what the next one raises.
            auto p = startSettled(48000, 0.7, 0.8), twin = startSettled(48000, 0.7, 0.8);
            std::vector<float> out(300), twinOut(300);
            const unsigned int before =
                (saved_ & ~(flushToZero | denormalsAreZero | exceptionFlags)) | GetParam().bits | flagsBefore;

            // The twin starts with its flags cleared, so what is set afterwards was raised during
            // its own call. It keeps the host's rounding mode, because its samples are compared
            // with the other processor's below.
            _mm_setcsr((before & ~exceptionFlags) | flushToZero | denormalsAreZero);
            twin->process(block.input->data(), twinOut.data(), 300);
            const unsigned int raised = _mm_getcsr() & exceptionFlags;

            _mm_setcsr(before);
            p->process(block.input->data(), out.data(), 300);
            const unsigned int after = _mm_getcsr();
            _mm_setcsr(saved_);

            // Flags are sticky and only add up: with 0x09 set before and 0x20 raised by the block,
            // 0x29 must be left. The two flush bits have to be back to what they were in before.
            const unsigned int expected = before | raised;
            EXPECT_EQ(after, expected) << std::hex << "after 0x" << after << ", expected 0x" << expected;
            EXPECT_TRUE(bitsEqual(twinOut, out));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bits, FloatMode,
                         testing::Values(ModeCase{"neither", 0}, ModeCase{"flushToZero", flushToZero},
                                         ModeCase{"denormalsAreZero", denormalsAreZero},
                                         ModeCase{"both", flushToZero | denormalsAreZero},
                                         ModeCase{"bothRoundingTowardZero", flushToZero | denormalsAreZero | 0x6000},
                                         ModeCase{"neitherRoundingUp", 0x4000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change list of one empty queue that notes the floating-point mode
// whenever the processor asks for the queue, which it does at both edges of
// the block, inside the call.
struct ModeProbe {
    // Must stay the first member: the processor gets the address of this object as an interface
    // pointer and finds the table pointer at its start.
    const IParameterChangesVtbl* vtbl = &table;
    std::vector<unsigned int> modes;

    IParameterChanges* changes() { return reinterpret_cast<IParameterChanges*>(this); }
    static ModeProbe& of(IParameterChanges* self) { return *reinterpret_cast<ModeProbe*>(self); }
    static tresult queryInterface(IParameterChanges*, const unsigned char*, void** out) {
        *out = nullptr;
        return kNoInterface;
    }
    // A fixed answer for addRef and release: the probe lives on the stack, so no reference count
    // may free it.
    static uint32_t count(IParameterChanges*) { return 1; }
    static int32_t getParameterCount(IParameterChanges*) { return 1; }
    static IParamValueQueue* getParameterData(IParameterChanges* self, int32_t) {
        of(self).modes.push_back(_mm_getcsr());
        // A null queue is skipped, so the probe records the mode without changing a parameter.
        return nullptr;
    }
    static IParamValueQueue* addParameterData(IParameterChanges*, const ParamID*, int32_t*) { return nullptr; }
    static constexpr IParameterChangesVtbl table = {
        .queryInterface = queryInterface,
        .addRef = count,
        .release = count,
        .getParameterCount = getParameterCount,
        .getParameterData = getParameterData,
        .addParameterData = addParameterData,
    };
};

TEST_P(FloatMode, InsideTheCallBothBitsAreSet) {
    auto active = startSettled(48000);
    auto silent = createProcessor();
    ASSERT_EQ(silent->initialize(), kResultOk);
    std::vector<float> in(100, 0.5f), out(100);
    for (host::Processor* p : {active.get(), silent.get()}) {
        ModeProbe probe;
        _mm_setcsr((saved_ & ~(flushToZero | denormalsAreZero)) | GetParam().bits);
        p->process(in.data(), out.data(), 100, probe.changes());
        _mm_setcsr(saved_);
        // One entry comes from the start edge and one from the end edge; the second shows that the
        // mode still holds after the samples were handled.
        ASSERT_EQ(probe.modes.size(), 2u);
        for (unsigned int mode : probe.modes)
            EXPECT_EQ(mode & (flushToZero | denormalsAreZero), flushToZero | denormalsAreZero)
                << (p == active.get() ? "active" : "silent");
    }
}

// 1e-40 lies below the smallest normal float, about 1.2e-38. With denormals treated as zero the
// input counts as 0, and at a plain bias of 0 nothing else may reach the output.
TEST(FloatModeInside, SubnormalInputIsSilenceWhateverTheHostsMode) {
    // A plain TEST has no FloatMode fixture to restore the register, so it is saved here and put
    // back by hand before the check.
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved & ~(flushToZero | denormalsAreZero));
    auto p = startSettled(48000, 0.0, 0.5);
    const std::vector<float> out = render(*p, std::vector<float>(4096, 1e-40f), 512);
    _mm_setcsr(saved);
    EXPECT_TRUE(allZero(out));
}

// --- Blocks a mono host would not send ------------------------------------------

constexpr int32_t blockLength = 64;
constexpr size_t guard = 16;
constexpr float untouched = 7.0f;

// A mono block with spare channels, buses and a change for the intake; each
// case bends it out of shape.
struct Block {
    std::array<std::vector<float>, 3> input, output;
    // These point into the vectors of the same object, and the buses below point into these
    // arrays, so a Block must not be copied or moved. It is built in place and bent by reference.
    std::array<float*, 3> inputPointers{}, outputPointers{};
    std::array<AudioBusBuffers, 2> inputBuses{}, outputBuses{};
    ProcessData data{};
    bool nullData = false;
    host::ParameterChanges changes{{{biasId, 0, 0.8}}};

    Block() {
        for (size_t c = 0; c < 3; ++c) {
            input[c] = noise(blockLength + guard, static_cast<uint32_t>(c + 1), 0.5f);
            output[c].assign(blockLength + guard, untouched);
            inputPointers[c] = input[c].data();
            outputPointers[c] = output[c].data();
        }
        // Bus 0 starts at channel 0 and bus 1 at channel 1 of the same pointer array. Raising
        // numChannels of bus 0 to 2 thus takes in channel 1, and raising the bus count to 2 adds
        // channel 1 as a bus of its own.
        inputBuses[0] = {1, 0, {inputPointers.data()}};
        inputBuses[1] = {1, 0, {inputPointers.data() + 1}};
        outputBuses[0] = {1, 0, {outputPointers.data()}};
        outputBuses[1] = {1, 0, {outputPointers.data() + 1}};
        data.numSamples = blockLength;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = inputBuses.data();
        data.outputs = outputBuses.data();
        data.inputParameterChanges = changes.changes();
    }
};

struct HostileCase {
    const char* name;
    void (*bend)(Block& b);
    std::vector<size_t> zeroed;  // output channels that must come out silent
    bool audible = false;        // still the mono block, spread over buses
};

class Hostile : public testing::TestWithParam<HostileCase> {};

// Both processors first play the same signal, so their engines share a state that is no longer the
// initial one. Then p gets the bent block and the reference only what that block should amount to.
// Equal output afterwards shows that the engine went on, or stood still, as it should.
TEST_P(Hostile, IsAnsweredLikeTheSilentPath) {
    const HostileCase& row = GetParam();
    auto p = startSettled(48000, 0.6, 0.5);
    auto reference = startSettled(48000, 0.6, 0.5);
    render(*p, signal, 100);
    render(*reference, signal, 100);

    Block b;
    const std::array<std::vector<float>, 3> inputBefore = b.input;
    row.bend(b);
    ASSERT_EQ(p->audioProcessor().process(b.nullData ? nullptr : &b.data), kResultOk);

    EXPECT_EQ(b.input, inputBefore) << "the input was written";
    for (size_t c = 0; c < 3; ++c) {
        const std::vector<float> head(b.output[c].begin(), b.output[c].begin() + blockLength);
        const std::vector<float> tail(b.output[c].begin() + blockLength, b.output[c].end());
        EXPECT_EQ(tail, std::vector<float>(guard, untouched)) << "written past the block, channel " << c;
        const bool zeroed = std::find(row.zeroed.begin(), row.zeroed.end(), c) != row.zeroed.end();
        // Channel 0 carries sound in this case and is compared with the reference's block further
        // down.
        if (row.audible && c == 0) continue;
        if (zeroed)
            EXPECT_TRUE(allZero(head)) << "channel " << c;
        else
            EXPECT_EQ(head, std::vector<float>(blockLength, untouched)) << "channel " << c;
    }

    // The changes went in at the edges (without process data there were
    // none), and the engine went on only if the block was a mono block.
    const std::vector<float> next(signal.begin(), signal.begin() + 256);
    std::vector<float> expectedBlock(blockLength);
    if (!b.nullData) {
        // Gain keeps its start value, 0.1 + 9.9 * 0.6 = 6.04, while bias 0.8 arrives as 1.5 even
        // when the block itself is refused.
        EXPECT_EQ(savedState(*p), (StateValues{6.04f, 1.5f})) << describe(savedState(*p));
        // Gives the reference the same bias target, so that only a disturbed engine can make the
        // later outputs differ.
        ASSERT_EQ(flush(*reference, {{biasId, 0, 0.8}}), kResultOk);
    }
    if (row.audible) {
        ASSERT_EQ(reference->process(b.input[0].data(), expectedBlock.data(), blockLength), kResultOk);
        EXPECT_TRUE(bitsEqual(expectedBlock, std::vector<float>(b.output[0].begin(), b.output[0].begin() + blockLength)));
    }
    EXPECT_TRUE(bitsEqual(render(*reference, next, 64), render(*p, next, 64))) << "the engine was disturbed";
}

// The zeroed list names the channels that can still be reached. A bad input leaves output 0
// writable, so it is silenced; a null output pointer or a negative sample count leaves nothing to
// write. INT32_MIN is the one negative count whose negation overflows.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Hostile,
    testing::Values(
        HostileCase{"noProcessData", [](Block& b) { b.nullData = true; }, {}},
        HostileCase{"negativeSampleCount", [](Block& b) { b.data.numSamples = -5; }, {}},
        HostileCase{"hugeNegativeSampleCount", [](Block& b) { b.data.numSamples = INT32_MIN; }, {}},
        HostileCase{"inputBusArrayMissing", [](Block& b) { b.data.inputs = nullptr; }, {0}},
        HostileCase{"outputBusArrayMissing", [](Block& b) { b.data.outputs = nullptr; }, {}},
        HostileCase{"noInputBus", [](Block& b) { b.data.numInputs = 0; }, {0}},
        HostileCase{"negativeInputBusCount", [](Block& b) { b.data.numInputs = -1; }, {0}},
        HostileCase{"negativeOutputBusCount", [](Block& b) { b.data.numOutputs = -1; }, {}},
        HostileCase{"twoInputChannels", [](Block& b) { b.inputBuses[0].numChannels = 2; }, {0}},
        HostileCase{"twoOutputChannels", [](Block& b) { b.outputBuses[0].numChannels = 2; }, {0, 1}},
        HostileCase{"threeOutputChannelsOneMissing",
                    [](Block& b) {
                        b.outputBuses[0].numChannels = 3;
                        // Only the pointer is gone, the channel count still says three, so the
                        // zeroing has to step over the gap and still reach channel 2.
                        b.outputPointers[1] = nullptr;
                    },
                    {0, 2}},
        HostileCase{"inputBusWithoutChannels", [](Block& b) { b.inputBuses[0].numChannels = 0; }, {0}},
        HostileCase{"inputBusWithNegativeChannels", [](Block& b) { b.inputBuses[0].numChannels = -3; }, {0}},
        HostileCase{"outputBusWithoutChannels", [](Block& b) { b.outputBuses[0].numChannels = 0; }, {}},
        HostileCase{"inputChannelArrayMissing", [](Block& b) { b.inputBuses[0].channelBuffers32 = nullptr; }, {0}},
        HostileCase{"outputChannelArrayMissing", [](Block& b) { b.outputBuses[0].channelBuffers32 = nullptr; }, {}},
        HostileCase{"inputChannelMissing", [](Block& b) { b.inputPointers[0] = nullptr; }, {0}},
        HostileCase{"outputChannelMissing", [](Block& b) { b.outputPointers[0] = nullptr; }, {}},
        HostileCase{"twoInputBuses", [](Block& b) { b.data.numInputs = 2; }, {0}},
        HostileCase{"twoOutputBuses", [](Block& b) { b.data.numOutputs = 2; }, {0, 1}},
        HostileCase{"monoSpreadOverAnEmptyBusAndAMonoBus",
                    [](Block& b) {
                        b.data.numInputs = 2;
                        // An empty bus without a pointer array adds no channel. Bus 1 is moved
                        // from channel 1 to channel 0, so in total there is again one input and
                        // one output, and the block must sound.
                        b.inputBuses[0] = {0, 0, {nullptr}};
                        b.data.numOutputs = 2;
                        b.outputBuses[0] = {0, 0, {nullptr}};
                        b.inputBuses[1].channelBuffers32 = b.inputPointers.data();
                        b.outputBuses[1].channelBuffers32 = b.outputPointers.data();
                    },
                    {},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace processor
