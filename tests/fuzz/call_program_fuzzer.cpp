// libFuzzer target: a program of host calls, read from the input, on a
// processor and a controller. Every call goes to one side (a processor and a
// controller), and every call that is not refused is repeated on a twin side
// that sees nothing else. After each step:
//
// - the answer is one the interface allows for the call and for the state
//   the program has brought the objects into;
// - a block's outputs are finite, nothing is written outside the host's
//   buffers, the inputs stay as they were and no output change is reported;
// - both sides hold the same state and give the same bits, so a refused
//   call changed nothing;
// - a loaded state saves as the loaded values, clamped, and loads again
//   unchanged; a saved state handed to the controller gives the same values;
// - the component handler's references come back when the controller goes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "host/audio_processor.h"
#include "host/component.h"
#include "host/component_handler.h"
#include "host/edit_controller.h"
#include "host/host_application.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "host/ref.h"

namespace fuzz {
namespace {

// Steps and samples per input, so that one run stays short.
constexpr int maxSteps = 64;
// Charged once per block though both sides process it. Program::process draws no block larger than
// what is left.
constexpr int64_t sampleBudget = 16384;
// Also the block size Program::start announces, so the blocks drawn here stay within what the
// processor was told to expect there.
constexpr int32_t maxBlockSamples = 1024;

// Allows any of the listed answers. Callers narrow it further where the arguments decide the
// answer.
bool oneOf(tresult result, std::initializer_list<tresult> allowed) {
    for (tresult a : allowed)
        if (result == a) return true;
    return false;
}

// Uses its first argument twice, so pass a stored result and not a call, which would run again for
// the message. The braces sit within the parentheses of oneOf, so their commas do not split the
// arguments of FUZZ_CHECK.
#define CHECK_ANSWER(result, ...) FUZZ_CHECK(oneOf(result, {__VA_ARGS__}), std::string("answered ") + resultName(result))

// --- Streams --------------------------------------------------------------------

// The bytes, position and faults of one stream, drawn once so that both sides
// get the same stream.
struct StreamPlan {
    // Kept unchanged after the streams are made, because the checks read the floats that were
    // offered from here.
    std::vector<uint8_t> bytes;
    host::MemoryStream::Faults faults;
    // Up to 20, which can lie beyond the end of the bytes.
    int64_t position = 0;
};

// Chooses between a state of two arbitrary floats, one of two moderate floats, and 0 to 16 raw
// bytes whose length is often wrong.
StreamPlan pickStream(FuzzedDataProvider& in) {
    StreamPlan plan;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: plan.bytes = stateBytes(pickFloat(in), pickFloat(in)); break;
    case 1: {
        // Drawn in a statement of its own, so that gain takes its fuzz bytes before the other
        // value whatever order the compiler evaluates arguments in.
        const float gain = in.ConsumeFloatingPointInRange<float>(-20.0f, 20.0f);
        plan.bytes = stateBytes(gain, in.ConsumeFloatingPointInRange<float>(-5.0f, 5.0f));
        break;
    }
    default: plan.bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 16)); break;
    }
    // Three streams in four work normally. The others mix failing seeks and tells with limits from
    // -1 to 16, where a negative write limit means none, as Program::getState relies on.
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        plan.faults.seekSet = in.ConsumeBool();
        plan.faults.seekCur = in.ConsumeBool();
        plan.faults.seekEnd = in.ConsumeBool();
        plan.faults.tell = in.ConsumeBool();
        plan.faults.readLimit = in.ConsumeIntegralInRange<int32_t>(-1, 16);
        plan.faults.writeLimit = in.ConsumeIntegralInRange<int32_t>(-1, 16);
        plan.faults.failure = in.ConsumeBool() ? kResultFalse : kInvalidArgument;
    }
    plan.position = in.ConsumeIntegralInRange<int64_t>(0, 20);
    return plan;
}

// Each call gives a new stream with the plan's bytes, faults and position. One stream cannot serve
// both sides, because the first call may have moved its position or written to it.
std::unique_ptr<host::MemoryStream> streamOf(const StreamPlan& plan) {
    auto stream = std::make_unique<host::MemoryStream>(plan.bytes);
    stream->faults = plan.faults;
    stream->setPosition(plan.position);
    return stream;
}

// --- Blocks ---------------------------------------------------------------------

struct BusPlan {
    // From -1 to 3. At 0 or below the bus has no channel buffers and nullChannel stays empty.
    int32_t channels = 0;
    bool nullArray = false;
    std::vector<bool> nullChannel;
};

// An empty optional leaves the queue answering truthfully; a value replaces its point count or
// makes its getPoint fail.
struct QueueFaults {
    std::optional<int32_t> pointCount;
    std::optional<tresult> getPointFailure;
};

// One process call, drawn once and built for each side from its own buffers.
struct BlockPlan {
    // May be 0 or negative. Code that sizes buffers from it raises it to 0 first.
    int32_t samples = 0;
    int32_t sampleSize = kSample32;
    int32_t mode = kRealtime;
    std::vector<BusPlan> inputs, outputs;
    int32_t numInputs = 0, numOutputs = 0;  // may differ from the lists: negative
    bool nullInputs = false, nullOutputs = false;
    bool inPlace = false;
    // One value per sample of the block; every input channel is a scaled copy of it.
    std::vector<float> signal;
    bool hasChanges = false, hasOutputChanges = false;
    std::vector<host::ParameterPoint> points;
    std::set<int32_t> nullQueues;
    std::optional<int32_t> queueCount;
    std::vector<QueueFaults> queueFaults;
    bool nullData = false;
};

std::vector<BusPlan> pickBuses(FuzzedDataProvider& in) {
    std::vector<BusPlan> buses;
    // Three lists in four have a single bus, the others 0 to 3, so a missing bus and surplus ones
    // both occur.
    const int count = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegralInRange<int>(0, 3) : 1;
    for (int b = 0; b < count; ++b) {
        BusPlan bus;
        // Mostly the module's own channel count, otherwise any from -1 to 3.
        bus.channels = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegralInRange<int32_t>(-1, 3)
                                                                 : variant().channels;
        // One bus in sixteen comes without a channel array, and below one channel in sixteen
        // without a buffer, while the counts still claim them.
        bus.nullArray = in.ConsumeIntegralInRange<int>(0, 15) == 0;
        for (int32_t c = 0; c < bus.channels; ++c) bus.nullChannel.push_back(in.ConsumeIntegralInRange<int>(0, 15) == 0);
        buses.push_back(bus);
    }
    return buses;
}

BlockPlan pickBlock(FuzzedDataProvider& in, int64_t budgetLeft) {
    BlockPlan plan;
    // Never more than the remaining budget, so the running total in Program cannot fall below 0.
    const int32_t most = static_cast<int32_t>(std::min<int64_t>(maxBlockSamples, budgetLeft));
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: plan.samples = 0; break;
    // A negative sample count, which the processor has to answer like any other block, without
    // touching a buffer.
    case 1: plan.samples = in.ConsumeIntegralInRange<int32_t>(-3, -1); break;
    // Sixteen samples, or what the budget still allows if that is less: with 5 left the block has
    // 5.
    case 2: plan.samples = std::min<int32_t>(most, 16); break;
    default: plan.samples = in.ConsumeIntegralInRange<int32_t>(0, most); break;
    }
    const int size = in.ConsumeIntegralInRange<int>(0, 15);
    // Of sixteen draws twelve give 32-bit samples, three give 64-bit ones and one any number at
    // all.
    plan.sampleSize = size < 12 ? kSample32 : size < 15 ? kSample64 : in.ConsumeIntegral<int32_t>();
    plan.mode = in.ConsumeIntegralInRange<int32_t>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>() : kRealtime;
    plan.inputs = pickBuses(in);
    plan.outputs = pickBuses(in);
    // The counts follow the lists, except that one draw in sixteen makes each -1 while the buffers
    // stay in place.
    plan.numInputs = static_cast<int32_t>(plan.inputs.size());
    plan.numOutputs = static_cast<int32_t>(plan.outputs.size());
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) plan.numInputs = -1;
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) plan.numOutputs = -1;
    plan.nullInputs = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    plan.nullOutputs = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    plan.inPlace = in.ConsumeIntegralInRange<int>(0, 3) == 0;
    // The signal needs a real length, so a negative sample count becomes an empty signal.
    const int32_t length = std::max<int32_t>(plan.samples, 0);
    plan.signal.resize(static_cast<size_t>(length));
    // One drawn stretch, repeated: the input costs few fuzz bytes.
    const size_t drawn = std::min<size_t>(plan.signal.size(), 64);
    for (size_t i = 0; i < drawn; ++i) plan.signal[i] = pickSample(in);
    // Reads the drawn stretch and not the previous repeat, so the level does not keep falling:
    // samples 64 and 128 are both half of sample 0. The loop runs only when 64 were drawn, so the
    // remainder never divides by 0.
    for (size_t i = drawn; i < plan.signal.size(); ++i) plan.signal[i] = plan.signal[i % drawn] * 0.5f;

    plan.hasChanges = in.ConsumeIntegralInRange<int>(0, 3) != 0;
    if (plan.hasChanges) {
        const int points = in.ConsumeIntegralInRange<int>(0, 6);
        for (int p = 0; p < points; ++p) {
            host::ParameterPoint point;
            point.id = pickParameterId(in);
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: point.offset = 0; break;
            // The last sample of the block, which is -1 for an empty block and so also tries an
            // offset before the start.
            case 1: point.offset = plan.samples - 1; break;
            case 2: point.offset = in.ConsumeIntegral<int32_t>(); break;
            // The upper end is the sample count itself, one past the last sample.
            default: point.offset = in.ConsumeIntegralInRange<int32_t>(0, std::max<int32_t>(plan.samples, 0)); break;
            }
            point.value = pickNormalized(in);
            plan.points.push_back(point);
        }
        // A queue the list counts but answers with null when asked for it.
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) plan.nullQueues.insert(in.ConsumeIntegralInRange<int32_t>(0, 2));
        // Makes the list claim from -2 to 5 queues whatever it really holds.
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) plan.queueCount = in.ConsumeIntegralInRange<int32_t>(-2, 5);
        // Always draws faults for three queues; the Block uses as many as it really has queues.
        for (int q = 0; q < 3; ++q) {
            QueueFaults faults;
            if (in.ConsumeIntegralInRange<int>(0, 15) == 0) faults.pointCount = in.ConsumeIntegralInRange<int32_t>(-2, 8);
            if (in.ConsumeIntegralInRange<int>(0, 15) == 0) faults.getPointFailure = kInvalidArgument;
            plan.queueFaults.push_back(faults);
        }
    }
    plan.hasOutputChanges = in.ConsumeBool();
    // Roughly one call in 32 passes no data at all. The rest of the plan is drawn regardless.
    plan.nullData = in.ConsumeIntegralInRange<int>(0, 31) == 0;
    return plan;
}

constexpr uint8_t guardByte = 0xA5;
// Room for eight floats or four doubles on each side, so a write a few samples too far lands in
// memory that checkGuards reads.
constexpr size_t guardBytes = 32;

// The buffers of one block for one side: every channel between two guard
// zones, inputs filled with the signal, outputs with a finite pattern.
class Block {
public:
    // Keeps a reference to the plan, which must outlive the Block. The order matters: the buffers
    // come first, then the in-place sharing, then the marking of silenced channels, which reads
    // the result of both.
    explicit Block(const BlockPlan& plan) : plan_(plan) {
        // Anything but 32-bit, including an unknown sample size, gets the wider sample, so the
        // buffers are as large as the largest known format needs.
        sampleBytes_ = plan.sampleSize == kSample32 ? sizeof(float) : sizeof(double);
        length_ = static_cast<size_t>(std::max<int32_t>(plan.samples, 0));
        build(plan.inputs, inputs_, inputPointers_, inputBuses_, true);
        build(plan.outputs, outputs_, outputPointers_, outputBuses_, false);
        // In place: the first output channel is the first input channel.
        if (plan.inPlace && !inputPointers_.empty() && !outputPointers_.empty() && !inputPointers_[0].empty() &&
            !outputPointers_[0].empty() && inputPointers_[0][0] && outputPointers_[0][0]) {
            // Only the entry in the channel array changes. The bus record points at that array and
            // so needs no update, and the output's own storage stays behind unused, with its
            // pattern to be checked.
            outputPointers_[0][0] = inputPointers_[0][0];
            inPlace_ = true;
        }
        markSilencedChannels();
        if (plan.hasChanges) {
            changes_ = std::make_unique<host::ParameterChanges>(plan.points);
            changes_->nullQueues = plan.nullQueues;
            changes_->parameterCountAnswer = plan.queueCount;
            // Stops at the shorter of the real queues and the drawn faults, so neither list is
            // read past its end.
            for (size_t q = 0; q < changes_->queueCount() && q < plan.queueFaults.size(); ++q) {
                changes_->queue(q).pointCountAnswer = plan.queueFaults[q].pointCount;
                changes_->queue(q).getPointFailure = plan.queueFaults[q].getPointFailure;
            }
        }
        if (plan.hasOutputChanges) outputChanges_ = std::make_unique<host::ParameterChanges>();
        data_.processMode = plan.mode;
        data_.symbolicSampleSize = plan.sampleSize;
        data_.numSamples = plan.samples;
        // Taken from the plan and not from the lists, so a count can be -1 beside real buses, or
        // positive beside a null pointer.
        data_.numInputs = plan.numInputs;
        data_.numOutputs = plan.numOutputs;
        data_.inputs = plan.nullInputs || inputBuses_.empty() ? nullptr : inputBuses_.data();
        data_.outputs = plan.nullOutputs || outputBuses_.empty() ? nullptr : outputBuses_.data();
        data_.inputParameterChanges = changes_ ? changes_->changes() : nullptr;
        data_.outputParameterChanges = outputChanges_ ? outputChanges_->changes() : nullptr;
    }
    // data_ and the bus records point into this object's own members; a copy would still point at
    // the original's buffers.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    ProcessData* data() { return plan_.nullData ? nullptr : &data_; }

    // Checks what the call left and answers the outputs' bytes.
    std::vector<uint8_t> check() const {
        std::vector<uint8_t> written;
        for (const auto& storage : inputs_) checkGuards(storage);
        for (const auto& storage : outputs_) checkGuards(storage);
        for (size_t i = 0; i < inputs_.size(); ++i) {
            // The shared first channel is meant to be overwritten, so it is left out here and
            // judged as an output below. Input channel 0 is the right one to skip: sharing
            // requires that the first bus has a channel.
            if ((inPlace_ && i == 0) || inputFill_[i].empty()) continue;
            FUZZ_CHECK(std::memcmp(inputs_[i].data() + guardBytes, inputFill_[i].data(), inputFill_[i].size()) == 0,
                       "an input buffer was written");
        }
        // The shared channel holds the host's own input until the processor
        // writes it, which it can only do through a complete first output.
        if (inPlace_) appendChannel(inputs_[0], &written, outputReachable(), inPlaceSilenced_);
        // outputs_ and silenced_ are both filled bus by bus and channel by channel, so one index
        // serves both.
        for (size_t k = 0; k < outputs_.size(); ++k) appendChannel(outputs_[k], &written, true, silenced_[k]);
        if (outputChanges_) FUZZ_CHECK(outputChanges_->queueCount() == 0, "the processor reported output changes");
        return written;
    }

private:
    // Fills storage with one entry per channel across all buses, and pointers with one array per
    // bus. A channel the plan makes null still gets its storage, which keeps the flat index in
    // step and lets check() see that nothing wrote there.
    void build(const std::vector<BusPlan>& buses, std::vector<std::vector<uint8_t>>& storage,
               std::vector<std::vector<void*>>& pointers, std::vector<AudioBusBuffers>& records, bool input) {
        pointers.resize(buses.size());
        for (size_t b = 0; b < buses.size(); ++b) {
            const BusPlan& bus = buses[b];
            for (int32_t c = 0; c < bus.channels; ++c) {
                // Guard bytes fill the whole allocation first; the loop then replaces the middle
                // part with samples.
                std::vector<uint8_t> bytes(guardBytes + length_ * sampleBytes_ + guardBytes, guardByte);
                uint8_t* samples = bytes.data() + guardBytes;
                for (size_t i = 0; i < length_; ++i) {
                    // Input channels differ in level: the first carries the signal as drawn, the
                    // second half of it, the third a third. Outputs start at 0.25, so a channel
                    // the processor leaves alone still counts as finite.
                    const float value = input ? plan_.signal[i] * (1.0f / static_cast<float>(c + 1)) : 0.25f;
                    if (sampleBytes_ == sizeof(float))
                        std::memcpy(samples + i * sizeof(float), &value, sizeof(float));
                    else {
                        const double wide = value;
                        std::memcpy(samples + i * sizeof(double), &wide, sizeof(double));
                    }
                }
                // Moving the vector hands over its memory without relocating it, so samples and
                // the pointers already taken stay valid, even when storage itself grows.
                storage.push_back(std::move(bytes));
                // A copy of what the host put in, for check() to compare with after the call.
                if (input) inputFill_.emplace_back(samples, samples + length_ * sampleBytes_);
                pointers[b].push_back(bus.nullChannel[static_cast<size_t>(c)] ? nullptr : storage.back().data() + guardBytes);
            }
        }
        // The channel arrays are complete before their addresses are taken.
        for (size_t b = 0; b < buses.size(); ++b) {
            AudioBusBuffers record{};
            record.numChannels = buses[b].channels;
            // The 32-bit and the 64-bit channel arrays share one place in the record, so this
            // assignment serves both sample sizes. A bus without channels gets null here.
            record.channelBuffers32 =
                buses[b].nullArray || pointers[b].empty() ? nullptr : reinterpret_cast<float**>(pointers[b].data());
            records.push_back(record);
        }
    }

    // Walks in from both ends at once: step 0 reads the first and the last byte, step 31 the
    // innermost guard byte on each side.
    void checkGuards(const std::vector<uint8_t>& storage) const {
        for (size_t i = 0; i < guardBytes; ++i) {
            FUZZ_CHECK(storage[i] == guardByte, "written before a channel buffer");
            FUZZ_CHECK(storage[storage.size() - 1 - i] == guardByte, "written after a channel buffer");
        }
    }

    // If any of these fails, the shared channel may still hold the host's own signal, which need
    // not be finite, so no demand is made on it.
    bool outputReachable() const {
        return plan_.samples > 0 && plan_.numOutputs >= 1 && !plan_.nullOutputs && !plan_.nullData &&
               plan_.outputs[0].channels >= 1 && !plan_.outputs[0].nullArray;
    }

    // A 64-bit block is answered with silence in every output channel the
    // host gave a buffer for: the channels of every listed bus with a channel
    // array, those with a pointer. The first of them may be the shared one.
    void markSilencedChannels() {
        // Without samples, outputs or data there is nothing the processor could silence, and an
        // untouched channel must not be expected to hold zeros.
        const bool doubles = plan_.sampleSize == kSample64 && plan_.samples > 0 && plan_.numOutputs > 0 &&
                             !plan_.nullOutputs && !plan_.nullData;
        for (size_t b = 0; b < plan_.outputs.size(); ++b) {
            const BusPlan& bus = plan_.outputs[b];
            for (int32_t c = 0; c < bus.channels; ++c) {
                // Read after the in-place sharing was set up; the shared entry then holds the
                // input's pointer and still counts as given.
                const bool given = doubles && !bus.nullArray && outputPointers_[b][static_cast<size_t>(c)] != nullptr;
                const bool shared = inPlace_ && b == 0 && c == 0;
                if (shared) inPlaceSilenced_ = given;
                // One entry per channel, also for those not silenced. The first output's own
                // storage is marked false when shared, because the processor never got it and its
                // 0.25 stays.
                silenced_.push_back(given && !shared);
            }
        }
    }

    void appendChannel(const std::vector<uint8_t>& storage, std::vector<uint8_t>* written, bool mustBeFinite,
                       bool silenced) const {
        const uint8_t* samples = storage.data() + guardBytes;
        for (size_t i = 0; i < length_ && mustBeFinite; ++i) {
            // Read as the type the block was processed in, through memcpy because the storage is
            // plain bytes.
            if (plan_.sampleSize == kSample64) {
                double value;
                std::memcpy(&value, samples + i * sizeof(double), sizeof value);
                FUZZ_CHECK(std::isfinite(value), "a 64-bit output sample is not finite");
                // Tests the bits, so -0.0 does not pass for silence.
                if (silenced) FUZZ_CHECK(bitsOf(value) == 0, "a 64-bit output sample is not 0.0");
            } else {
                float value;
                std::memcpy(&value, samples + i * sizeof(float), sizeof value);
                FUZZ_CHECK(std::isfinite(value), "an output sample is not finite");
            }
        }
        // Adds the raw bytes even where finiteness was not demanded, so the twins are compared bit
        // for bit and a NaN that both hold counts as equal.
        written->insert(written->end(), samples, samples + length_ * sampleBytes_);
    }

    // A reference: the plan has to stay alive and unchanged as long as the Block, as it does in
    // Program::process.
    const BlockPlan& plan_;
    size_t sampleBytes_ = sizeof(float);
    size_t length_ = 0;
    std::vector<std::vector<uint8_t>> inputs_, outputs_;
    // The original samples of each input channel, in the same order as inputs_.
    std::vector<std::vector<uint8_t>> inputFill_;
    // The channel arrays the bus records point at; they must not be resized once build() has
    // returned.
    std::vector<std::vector<void*>> inputPointers_, outputPointers_;
    std::vector<AudioBusBuffers> inputBuses_, outputBuses_;
    bool inPlace_ = false;
    std::vector<bool> silenced_;  // per output channel
    bool inPlaceSilenced_ = false;
    std::unique_ptr<host::ParameterChanges> changes_, outputChanges_;
    ProcessData data_{};
};

// --- The two sides ----------------------------------------------------------------

// A processor and a controller with the host objects they were given.
struct Side {
    // The host's objects are declared before the plug-in's and so are destroyed after them, which
    // keeps them alive for any reference the plug-in still holds.
    host::HostApplication application;
    host::ComponentHandler handlers[2];
    host::Component component;
    host::AudioProcessor audio;
    host::Ref<IProcessContextRequirements> requirements;
    host::EditController controller;
    host::Ref<IMidiMapping> mapping;
    // True only after an initialize that got a context. An initialize with null answers ok but
    // leaves this false, so the next one is expected to succeed as well.
    bool processorInitialized = false;
    bool controllerInitialized = false;

    // Starts from a failing result, so a factory that returns without writing the result does not
    // pass. The two further interfaces are queried at once and hold references to the same object.
    void createProcessor() {
        tresult result = kResultFalse;
        component = host::Component(factory().create<IComponent>(processorClass(), &result));
        FUZZ_CHECK(result == kResultOk && component, "the factory refused a processor");
        audio = host::AudioProcessor(component.query<IAudioProcessor>());
        requirements = component.query<IProcessContextRequirements>();
        FUZZ_CHECK(audio && requirements, "the processor lacks an interface");
        processorInitialized = false;
    }
    // Drops the queried interfaces before the component itself. All three must go, or the object
    // stays alive and is not really released.
    void releaseProcessor() {
        requirements.reset();
        audio.reset();
        component.reset();
    }
    // Like createProcessor, for the controller. The handlers are not attached here; only
    // Program::setComponentHandler does that.
    void createController() {
        tresult result = kResultFalse;
        controller = host::EditController(factory().create<IEditController>(controllerClass(), &result));
        FUZZ_CHECK(result == kResultOk && controller, "the factory refused a controller");
        mapping = controller.query<IMidiMapping>();
        FUZZ_CHECK(static_cast<bool>(mapping), "the controller lacks IMidiMapping");
        controllerInitialized = false;
    }
    // The handlers' references all come back with the controller.
    void releaseController() {
        // The mapping is another reference to the controller, so it has to go too before the
        // handler counts can be expected back at 1, the host's own reference.
        mapping.reset();
        controller.reset();
        for (const auto& handler : handlers)
            FUZZ_CHECK(handler.refCount() == 1, "a released controller kept a handler reference");
    }

    // Uses a stream without faults, where a save has no reason to fail, and demands exactly 8
    // bytes. Callers can therefore read two floats from the answer without checking its length.
    std::vector<uint8_t> savedState() const {
        host::MemoryStream stream;
        const tresult result = component.getState(stream.stream());
        FUZZ_CHECK(result == kResultOk, "getState on a working stream answered " + resultName(result));
        FUZZ_CHECK(stream.bytes().size() == 8, "getState wrote " + std::to_string(stream.bytes().size()) + " bytes");
        return stream.bytes();
    }
};

// Keeps the twins in step: a call accepted by the first is repeated on the second, and a refused
// one is not. Since every step ends in compareSides, a refusal that changed something shows up as
// a difference.
class Program {
public:
    Program() {
        for (Side* side : {&a_, &b_}) {
            side->createProcessor();
            side->createController();
        }
    }
    // Releases without a terminate, in whatever state the program left the objects.
    // releaseController checks the handler counts here too, so a reference leaked by the last step
    // is still found.
    ~Program() {
        for (Side* side : {&a_, &b_}) {
            side->releaseProcessor();
            side->releaseController();
        }
    }

    void run(FuzzedDataProvider& in) {
        for (int step = 0; step < maxSteps && in.remaining_bytes() > 0; ++step) {
            // The loop counter hides the method of the same name, hence the explicit this.
            this->step(in);
            compareSides();
        }
    }

private:
    void step(FuzzedDataProvider& in);
    void compareSides() const;

    void initializeProcessor(FuzzedDataProvider& in);
    void setupProcessing(FuzzedDataProvider& in);
    void busCall(FuzzedDataProvider& in);
    void process(FuzzedDataProvider& in);
    void setState(FuzzedDataProvider& in);
    void getState(FuzzedDataProvider& in);
    void processorQuestions(FuzzedDataProvider& in);
    void initializeController(FuzzedDataProvider& in);
    void setComponentState(FuzzedDataProvider& in);
    void setParamNormalized(FuzzedDataProvider& in);
    void controllerQuestions(FuzzedDataProvider& in);
    void text(FuzzedDataProvider& in);
    void handOverState();
    void setComponentHandler(FuzzedDataProvider& in);
    void recreate(FuzzedDataProvider& in);
    void start(FuzzedDataProvider& in);

    Side a_, b_;
    // Never goes below 0; once it reaches 0, process() returns without a block while the other
    // calls go on.
    int64_t samplesLeft_ = sampleBudget;
};

void Program::step(FuzzedDataProvider& in) {
    // Of the 19 numbers three lead to process() and two to start(), so blocks on a running
    // processor are common; the other numbers have one each.
    switch (in.ConsumeIntegralInRange<int>(0, 18)) {
    case 0: initializeProcessor(in); break;
    case 1:
        for (Side* side : {&a_, &b_}) {
            // Must succeed in any state, also when the processor was never initialized or was
            // terminated before.
            FUZZ_CHECK(side->component.terminate() == kResultOk, "terminate");
            side->processorInitialized = false;
        }
        break;
    case 2: setupProcessing(in); break;
    case 3: {
        // Usually on; in one draw of four any value the type can hold, not just 0 and 1.
        const TBool state = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<TBool>() : 1;
        for (Side* side : {&a_, &b_}) FUZZ_CHECK(side->component.setActive(state) == kResultOk, "setActive");
        break;
    }
    case 4: busCall(in); break;
    case 5:
    case 6:
    case 7: process(in); break;
    case 8: setState(in); break;
    case 9: getState(in); break;
    case 10: processorQuestions(in); break;
    case 11: initializeController(in); break;
    case 12: setComponentState(in); break;
    case 13: setParamNormalized(in); break;
    case 14: in.ConsumeBool() ? controllerQuestions(in) : text(in); break;
    case 15: in.ConsumeBool() ? handOverState() : setComponentHandler(in); break;
    case 16: recreate(in); break;
    default: start(in); break;
    }
}

// Both sides saw the same accepted calls, so they hold the same values.
void Program::compareSides() const {
    const std::vector<uint8_t> saved = a_.savedState();
    FUZZ_CHECK(saved == b_.savedState(), "the twin processors hold different states");
    float gain, bias;
    // The returned flag can be ignored because savedState has already insisted on 8 bytes.
    stateFloats(saved, &gain, &bias);
    FUZZ_CHECK(gainInRange(gain) && biasInRange(bias),
               "the processor holds " + std::to_string(gain) + ", " + std::to_string(bias));
    for (ParamID id : {gainId, biasId})
        FUZZ_CHECK(bitsOf(a_.controller.getParamNormalized(id)) == bitsOf(b_.controller.getParamNormalized(id)),
                   "the twin controllers hold different values");
    for (int h = 0; h < 2; ++h)
        FUZZ_CHECK(a_.handlers[h].refCount() == b_.handlers[h].refCount(), "the twin handlers are counted differently");
}

void Program::initializeProcessor(FuzzedDataProvider& in) {
    const bool withContext = in.ConsumeBool();
    for (Side* side : {&a_, &b_}) {
        const tresult result = side->component.initialize(withContext ? side->application.context() : nullptr);
        // Only a processor initialized with a context refuses. The expectation is kept per side,
        // so each is judged by its own past.
        FUZZ_CHECK(result == (side->processorInitialized ? kResultFalse : kResultOk),
                   "initialize answered " + resultName(result));
        // A successful call with a null context leaves the flag false, so initialize, then
        // initialize with a context, is expected to answer ok twice.
        if (result == kResultOk) side->processorInitialized = withContext;
    }
}

void Program::setupProcessing(FuzzedDataProvider& in) {
    ProcessSetup setup{};
    setup.processMode = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>() : kRealtime;
    const int size = in.ConsumeIntegralInRange<int>(0, 7);
    // Of eight draws five give 32-bit samples, two give 64-bit ones and one any number.
    setup.symbolicSampleSize = size < 5 ? kSample32 : size < 7 ? kSample64 : in.ConsumeIntegral<int32_t>();
    setup.maxSamplesPerBlock = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>() : 1024;
    setup.sampleRate = pickRate(in);
    const bool none = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const tresult result = a_.audio.setupProcessing(none ? nullptr : &setup);
    // The twin is not called: the null set-up has one permitted answer, a refusal, and the
    // comparison after the step shows whether it changed anything.
    if (none) {
        FUZZ_CHECK(result == kInvalidArgument, "setupProcessing(null) answered " + resultName(result));
        return;
    }
    if (setup.symbolicSampleSize != kSample32)
        FUZZ_CHECK(result == kResultFalse, "a set-up for other than 32-bit samples answered " + resultName(result));
    CHECK_ANSWER(result, kResultOk, kResultFalse, kInvalidArgument);
    if (result != kResultOk) return;
    // An accepted rate must also be usable as a float. 1e-40 is positive as a double but subnormal
    // as a float, so accepting it fails here. The upper limit is tested before the cast, which is
    // undefined for larger values.
    FUZZ_CHECK(setup.sampleRate > 0.0 && setup.sampleRate <= std::numeric_limits<float>::max() &&
                   std::isnormal(static_cast<float>(setup.sampleRate)),
               "accepted the rate " + std::to_string(setup.sampleRate));
    FUZZ_CHECK(b_.audio.setupProcessing(&setup) == kResultOk, "the twin refused an accepted set-up");
}

void Program::busCall(FuzzedDataProvider& in) {
    const int32_t type = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>() : kAudio;
    const int32_t dir = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>()
                                                                  : in.ConsumeIntegralInRange<int32_t>(0, 1);
    const int32_t index = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? in.ConsumeIntegral<int32_t>() : 0;
    // The module has one audio bus in each direction; any other type or direction is unknown to
    // it.
    const bool known = type == kAudio && (dir == kInput || dir == kOutput);
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: {
        const TBool state = in.ConsumeIntegral<TBool>();
        const tresult result = a_.component.activateBus(type, dir, index, state);
        // The answer follows from the arguments alone, whether or not the processor is initialized
        // or active.
        FUZZ_CHECK(result == (known && index == 0 ? kResultOk : kInvalidArgument),
                   "activateBus answered " + resultName(result));
        if (result == kResultOk)
            FUZZ_CHECK(b_.component.activateBus(type, dir, index, state) == kResultOk, "the twin refused a bus");
        break;
    }
    case 1: {
        const int32_t count = a_.component.getBusCount(type, dir);
        FUZZ_CHECK(count == (known ? 1 : 0), "getBusCount answered " + std::to_string(count));
        break;
    }
    case 2: {
        BusInfo info{};
        // Fills the record with a pattern, so a field that the processor does not write will not
        // match by luck.
        std::memset(&info, 0x5A, sizeof info);
        const bool none = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        const tresult result = a_.component.getBusInfo(type, dir, index, none ? nullptr : &info);
        CHECK_ANSWER(result, kResultOk, kInvalidArgument, kResultFalse);
        FUZZ_CHECK((result == kResultOk) == (known && index == 0 && !none), "getBusInfo answered " + resultName(result));
        if (result == kResultOk)
            FUZZ_CHECK(info.mediaType == kAudio && info.direction == dir && info.channelCount == variant().channels,
                       "bus info");
        break;
    }
    case 3: {
        // A value no bus has, so that a refusal which writes to the arrangement is noticed.
        SpeakerArrangement arrangement = 0x1234;
        const bool none = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        const tresult result = a_.audio.getBusArrangement(dir, index, none ? nullptr : &arrangement);
        CHECK_ANSWER(result, kResultOk, kInvalidArgument, kResultFalse);
        if (result == kResultOk) FUZZ_CHECK(arrangement == variant().arrangement, "the bus is not the module's");
        if (result != kResultOk) FUZZ_CHECK(arrangement == 0x1234, "a refused getBusArrangement wrote");
        break;
    }
    default: {
        static const std::vector<SpeakerArrangement> arrangements = {kSpeakerM, kSpeakerStereo, 0, ~0ull, kSpeakerL};
        std::vector<SpeakerArrangement> ins, outs;
        // Up to three arrangements a side, picked from the table below, so wrong counts and wrong
        // layouts both occur.
        const size_t inCount = in.ConsumeIntegralInRange<size_t>(0, 3), outCount = in.ConsumeIntegralInRange<size_t>(0, 3);
        const size_t last = arrangements.size() - 1;
        for (size_t i = 0; i < inCount; ++i) ins.push_back(arrangements[in.ConsumeIntegralInRange<size_t>(0, last)]);
        for (size_t i = 0; i < outCount; ++i) outs.push_back(arrangements[in.ConsumeIntegralInRange<size_t>(0, last)]);
        int32_t numIns = static_cast<int32_t>(inCount), numOuts = static_cast<int32_t>(outCount);
        // Turns the count into a negative one in every case, 0 into -1 and 3 into -4, while the
        // array stays as it was.
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) numIns = -numIns - 1;
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) numOuts = -numOuts - 1;
        SpeakerArrangement* inArray = ins.empty() ? nullptr : ins.data();
        SpeakerArrangement* outArray = outs.empty() ? nullptr : outs.data();
        const tresult result = a_.audio.setBusArrangements(inArray, numIns, outArray, numOuts);
        CHECK_ANSWER(result, kResultOk, kResultFalse, kInvalidArgument);
        const SpeakerArrangement own = variant().arrangement;
        // The counts are tested first. A count of 1 means the vector holds one entry, so reading
        // the first element is in bounds.
        const bool accepted = numIns == 1 && numOuts == 1 && ins[0] == own && outs[0] == own;
        FUZZ_CHECK((result == kResultOk) == accepted, "setBusArrangements answered " + resultName(result));
        if (result == kResultOk)
            FUZZ_CHECK(b_.audio.setBusArrangements(inArray, numIns, outArray, numOuts) == kResultOk, "twin arrangement");
        break;
    }
    }
}

void Program::process(FuzzedDataProvider& in) {
    if (samplesLeft_ <= 0) return;
    const BlockPlan plan = pickBlock(in, samplesLeft_);
    // A block without samples costs 1, so a program of empty blocks uses up the budget too.
    // pickBlock never draws more than is left.
    samplesLeft_ -= std::max<int32_t>(plan.samples, 1);
    // Built separately from one plan, so the sides get equal contents in different memory and
    // neither can see what the other wrote.
    Block blockA(plan), blockB(plan);
    const tresult resultA = a_.audio.process(blockA.data());
    const tresult resultB = b_.audio.process(blockB.data());
    // Every block is to be answered ok, including null data, negative counts and unknown sample
    // sizes; what may be written is judged by check() and not by the answer.
    FUZZ_CHECK(resultA == kResultOk && resultB == kResultOk, "process answered " + resultName(resultA));
    FUZZ_CHECK(blockA.check() == blockB.check(), "the twin processors gave different outputs");
}

void Program::setState(FuzzedDataProvider& in) {
    const StreamPlan plan = pickStream(in);
    auto stream = streamOf(plan);
    // The stream may start at any position and may fail, so a refusal is allowed for any plan.
    // What is accepted is held to the checks below.
    const tresult result = a_.component.setState(stream->stream());
    CHECK_ANSWER(result, kResultOk, kResultFalse);
    if (result != kResultOk) return;
    // A new stream from the same plan, because the first one has been read.
    auto twin = streamOf(plan);
    FUZZ_CHECK(b_.component.setState(twin->stream()) == kResultOk, "the twin refused an accepted state");
    float gain, bias;
    // The floats are taken from the start of the bytes, whatever the stream's position was, so an
    // accepted state has to be the whole of the 8 bytes.
    FUZZ_CHECK(plan.bytes.size() == 8 && stateFloats(plan.bytes, &gain, &bias), "accepted a state of other than 8 bytes");
    FUZZ_CHECK(!std::isnan(gain) && !std::isnan(bias), "accepted a NaN");
    const std::vector<uint8_t> saved = a_.savedState();
    float savedGain, savedBias;
    stateFloats(saved, &savedGain, &savedBias);
    // Expects the clamped values and not the offered ones, so an accepted number outside the range
    // comes back as the nearest limit.
    FUZZ_CHECK(savedGain == clampedGain(gain) && savedBias == clampedBias(bias), "the loaded state saves otherwise");
    // Run on both sides, so this extra load keeps them equal. A saved state is already clamped and
    // must come back byte for byte.
    for (Side* side : {&a_, &b_}) {
        host::MemoryStream again(saved);
        FUZZ_CHECK(side->component.setState(again.stream()) == kResultOk, "a saved state does not load");
        FUZZ_CHECK(side->savedState() == saved, "a saved state does not round-trip");
    }
}

// Only on the first side: a save that fails may not change what the side
// holds, and one that succeeds changes nothing either.
void Program::getState(FuzzedDataProvider& in) {
    const StreamPlan plan = pickStream(in);
    auto stream = streamOf(plan);
    const bool none = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const tresult result = a_.component.getState(none ? nullptr : stream->stream());
    CHECK_ANSWER(result, kResultOk, kResultFalse);
    if (none) FUZZ_CHECK(result == kResultFalse, "getState(null) answered " + resultName(result));
    // The state is 8 bytes long, so a limit of 7 must make the save fail and a limit of 8 must
    // not. Faults of seek and tell play no part: a save that depends on them fails this check.
    const bool fits = plan.faults.writeLimit < 0 || plan.faults.writeLimit >= 8;
    if (!none) FUZZ_CHECK((result == kResultOk) == fits, "getState answered " + resultName(result));
}

// Asks the first side only. The twin is not asked, so the comparison after the step shows whether
// a question changed anything.
void Program::processorQuestions(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: {
        const int32_t size = in.ConsumeIntegralInRange<int32_t>(-1, 2);
        const tresult result = a_.audio.canProcessSampleSize(size);
        FUZZ_CHECK(result == (size == kSample32 ? kResultOk : kNotImplemented), "canProcessSampleSize");
        break;
    }
    case 1:
        FUZZ_CHECK(a_.audio.getLatencySamples() == 0 && a_.audio.getTailSamples() == 0, "latency or tail");
        // Called through the function table, so the object has to be passed along as the first
        // argument.
        FUZZ_CHECK(a_.requirements->vtbl->getProcessContextRequirements(a_.requirements.get()) == 0, "requirements");
        break;
    case 2:
        FUZZ_CHECK(a_.component.setIoMode(in.ConsumeIntegral<int32_t>()) == kNotImplemented, "setIoMode");
        FUZZ_CHECK(a_.audio.setProcessing(in.ConsumeIntegral<TBool>()) == kNotImplemented, "setProcessing");
        break;
    case 3: {
        RoutingInfo info[2];
        std::memset(info, 0x5A, sizeof info);
        FUZZ_CHECK(a_.component.getRoutingInfo(&info[0], &info[1]) == kNotImplemented, "getRoutingInfo");
        break;
    }
    case 4: {
        unsigned char cid[16] = {};
        const bool none = in.ConsumeBool();
        const tresult result = a_.component.getControllerClassId(none ? nullptr : cid);
        FUZZ_CHECK(result == (none ? kResultFalse : kResultOk), "getControllerClassId");
        // The processor must name the class this fuzzer creates its controllers from, or a host
        // would pair it with another one.
        if (!none) FUZZ_CHECK(std::memcmp(cid, controllerClass().bytes, 16) == 0, "another controller class");
        break;
    }
    default: {
        static const std::vector<const Tuid*> known = {
            &Steinberg_FUnknown_iid, &Steinberg_IPluginBase_iid, &Steinberg_Vst_IComponent_iid,
            &Steinberg_Vst_IAudioProcessor_iid, &Steinberg_Vst_IProcessContextRequirements_iid,
            &Steinberg_Vst_IEditController_iid, &Steinberg_Vst_IMidiMapping_iid, &Steinberg_IBStream_iid};
        Tuid iid = *known[in.ConsumeIntegralInRange<size_t>(0, known.size() - 1)];
        // Flips one bit of one byte in a quarter of the draws. The near miss tells whether the
        // whole id is compared and not just a part of it.
        if (in.ConsumeIntegralInRange<int>(0, 3) == 0) iid.bytes[in.ConsumeIntegralInRange<int>(0, 15)] ^= 1;
        const bool onController = in.ConsumeBool();
        FUnknown* object = onController ? host::asUnknown(a_.controller.get()) : host::asUnknown(a_.component.get());
        // Neither null nor a usable address, so a refusal that does not clear the pointer is
        // noticed.
        void* answer = reinterpret_cast<void*>(1);
        const tresult result = host::queryInterface(object, iid, &answer);
        CHECK_ANSWER(result, kResultOk, kNoInterface);
        if (result != kResultOk) {
            FUZZ_CHECK(answer == nullptr, "a refused queryInterface left the pointer");
            break;
        }
        FUZZ_CHECK(answer != nullptr, "queryInterface answered ok without an interface");
        auto* unknown = static_cast<FUnknown*>(answer);
        // Follows the count through a full round: an object counted 2 before the query goes to 3,
        // then 4 here, back to 3 and finally to 2. The last release must leave at least 1, since
        // the side still holds the object.
        const uint32_t more = host::addRef(unknown);
        FUZZ_CHECK(host::release(unknown) == more - 1, "release does not undo addRef");
        FUZZ_CHECK(host::release(unknown) >= 1, "the query's reference was the last");
        break;
    }
    }
}

void Program::initializeController(FuzzedDataProvider& in) {
    // 0 terminates, 1 initializes with a null context and 2 with a real one.
    const int what = in.ConsumeIntegralInRange<int>(0, 2);
    for (Side* side : {&a_, &b_}) {
        if (what == 0) {
            FUZZ_CHECK(side->controller.terminate() == kResultOk, "controller terminate");
            side->controllerInitialized = false;
            // Terminate has to give the handlers back at once, without waiting for the controller
            // to be destroyed as releaseController does.
            for (const auto& handler : side->handlers)
                FUZZ_CHECK(handler.refCount() == 1, "terminate kept a handler reference");
            continue;
        }
        const bool withContext = what == 2;
        const tresult result = side->controller.initialize(withContext ? side->application.context() : nullptr);
        FUZZ_CHECK(result == (side->controllerInitialized ? kResultFalse : kResultOk),
                   "controller initialize answered " + resultName(result));
        // The same rule as for the processor: only a context makes the next initialize a refusal.
        if (result == kResultOk) side->controllerInitialized = withContext;
    }
}

void Program::setComponentState(FuzzedDataProvider& in) {
    const StreamPlan plan = pickStream(in);
    auto stream = streamOf(plan);
    const tresult result = a_.controller.setComponentState(stream->stream());
    CHECK_ANSWER(result, kResultOk, kResultFalse);
    if (result != kResultOk) return;
    auto twin = streamOf(plan);
    FUZZ_CHECK(b_.controller.setComponentState(twin->stream()) == kResultOk, "the twin refused an accepted state");
    float gain, bias;
    // Demands only that two floats could be read. Unlike Program::setState, it does not insist on
    // a length of exactly 8.
    FUZZ_CHECK(stateFloats(plan.bytes, &gain, &bias), "accepted fewer than 8 bytes");
    FUZZ_CHECK(!std::isnan(gain) && !std::isnan(bias), "accepted a NaN");
}

void Program::setParamNormalized(FuzzedDataProvider& in) {
    const ParamID id = pickParameterId(in);
    const ParamValue value = pickNormalized(in);
    const tresult result = a_.controller.setParamNormalized(id, value);
    // Only the id decides the answer; any value, however odd, is to be accepted for a known
    // parameter.
    const bool known = id == gainId || id == biasId;
    FUZZ_CHECK(result == (known ? kResultOk : kResultFalse), "setParamNormalized answered " + resultName(result));
    if (result == kResultOk) FUZZ_CHECK(b_.controller.setParamNormalized(id, value) == kResultOk, "twin refused");
}

void Program::controllerQuestions(FuzzedDataProvider& in) {
    const host::EditController& c = a_.controller;
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: {
        FUZZ_CHECK(c.getParameterCount() == 2, "getParameterCount");
        // Half the draws are valid indices, the others any 32-bit number, negative ones included.
        const int32_t index = in.ConsumeIntegralInRange<int>(0, 1) ? in.ConsumeIntegralInRange<int32_t>(0, 1)
                                                                  : in.ConsumeIntegral<int32_t>();
        ParameterInfo info, untouched;
        std::memset(&info, 0x5A, sizeof info);
        // Copies the whole filled record, so the comparison after a refusal covers padding as well
        // as the named fields.
        std::memcpy(&untouched, &info, sizeof info);
        const tresult result = c.getParameterInfo(index, &info);
        const bool valid = index == 0 || index == 1;
        FUZZ_CHECK(result == (valid ? kResultOk : kResultFalse), "getParameterInfo answered " + resultName(result));
        if (valid) FUZZ_CHECK(info.id == (index == 0 ? gainId : biasId), "parameter order");
        if (!valid) FUZZ_CHECK(std::memcmp(&info, &untouched, sizeof info) == 0, "a refused getParameterInfo wrote");
        break;
    }
    case 1: {
        const ParamID id = pickParameterId(in);
        const ParamValue value = pickNormalized(in);
        // Both conversions are made for any id and value, and their results are not compared with
        // anything; only the stored value is checked. Its tolerance of 1e-12 allows for rounding
        // in the conversion to the normalized range.
        const ParamValue plain = c.normalizedParamToPlain(id, value);
        const ParamValue normalized = c.plainParamToNormalized(id, plain);
        const ParamValue stored = c.getParamNormalized(id);
        // Known parameters hold values inside their ranges (or NaN).
        if (id == gainId || id == biasId)
            FUZZ_CHECK(std::isnan(stored) || (stored >= -1e-12 && stored <= 1.0 + 1e-12),
                       "stored normalized value " + std::to_string(stored));
        (void)normalized;
        break;
    }
    case 2: {
        // A pattern to recognise: the call is refused for every argument and may not write an id.
        ParamID id = 0x5A5A5A5A;
        const tresult result = a_.mapping->vtbl->getMidiControllerAssignment(
            a_.mapping.get(), in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int16_t>(), in.ConsumeIntegral<int16_t>(),
            in.ConsumeBool() ? &id : nullptr);
        FUZZ_CHECK(result == kInvalidArgument && id == 0x5A5A5A5A, "getMidiControllerAssignment");
        break;
    }
    case 3: {
        const std::string name = in.ConsumeRandomLengthString(16);
        FUZZ_CHECK(c.get()->vtbl->createView(c.get(), in.ConsumeBool() ? name.c_str() : nullptr) == nullptr,
                   "createView answered a view");
        break;
    }
    case 4: {
        const StreamPlan plan = pickStream(in);
        auto stream = streamOf(plan);
        const bool save = in.ConsumeBool();
        const tresult result = save ? c.getState(stream->stream()) : c.setState(stream->stream());
        FUZZ_CHECK(result == kNotImplemented, "controller state answered " + resultName(result));
        // An unimplemented call must leave the stream's position alone too, so reading and then
        // refusing is not accepted.
        FUZZ_CHECK(stream->bytes() == plan.bytes && stream->position() == plan.position, "the stream was touched");
        break;
    }
    default: {
        const ParamID id = pickParameterId(in);
        // Bits, not values: a stored NaN answers NaN each time.
        FUZZ_CHECK(bitsOf(c.getParamNormalized(id)) == bitsOf(c.getParamNormalized(id)),
                   "getParamNormalized is not repeatable");
        break;
    }
    }
}

void Program::text(FuzzedDataProvider& in) {
    const host::EditController& c = a_.controller;
    const ParamID id = pickParameterId(in);
    // Decides the expected answer before anything else: an unknown id gives kResultFalse even with
    // a null pointer, and only a known one gets as far as kInvalidArgument.
    const bool known = id == gainId || id == biasId;
    if (in.ConsumeBool()) {
        // Exactly the 128 units VST3 gives the field, on the heap, so a unit
        // past it is a reported overflow.
        auto field = std::make_unique<char16[]>(128);
        // Filled with units other than 0, so a terminator found afterwards must have been written
        // by the call.
        std::fill(field.get(), field.get() + 128, u'\x5A5A');
        const bool none = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        const tresult result = c.getParamStringByValue(id, pickNormalized(in), none ? nullptr : field.get());
        FUZZ_CHECK(result == (!known ? kResultFalse : none ? kInvalidArgument : kResultOk),
                   "getParamStringByValue answered " + resultName(result));
        if (result == kResultOk) FUZZ_CHECK(std::find(field.get(), field.get() + 128, 0) != field.get() + 128,
                                            "the text has no terminator");
        return;
    }
    const size_t units = in.ConsumeIntegralInRange<size_t>(0, 40);
    // One unit more than the text, for the terminator, and no room beyond it, so reading past the
    // end is noticed.
    auto text = std::make_unique<char16[]>(units + 1);
    // Mostly what numbers are made of, then an accented letter and a lone surrogate. The text has
    // 19 units, so the index below runs from 0 to 18 and leaves out the terminator.
    static const char16 alphabet[] = u"0123456789.-+eE ,\x00e9\xd800";
    for (size_t i = 0; i < units; ++i)
        text[i] = in.ConsumeBool() ? alphabet[in.ConsumeIntegralInRange<size_t>(0, 18)] : in.ConsumeIntegral<char16>();
    // A drawn 0 would end the text early; replacing it keeps the length at the number of units
    // drawn.
    for (size_t i = 0; i < units; ++i)
        if (text[i] == 0) text[i] = u'1';
    text[units] = 0;
    // Exactly representable, so the comparison after a refusal is reliable.
    ParamValue value = 0.125;
    const bool none = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    const tresult result = c.getParamValueByString(id, text.get(), none ? nullptr : &value);
    // Any text is to be accepted for a known parameter, also an empty one or one that is no
    // number.
    FUZZ_CHECK(result == (!known ? kResultFalse : none ? kInvalidArgument : kResultOk),
               "getParamValueByString answered " + resultName(result));
    if (result != kResultOk) FUZZ_CHECK(value == 0.125, "a refused getParamValueByString wrote");
}

// The host hands the processor's saved state to the controllers: they then
// hold the processor's values.
void Program::handOverState() {
    // The first side's state serves both controllers, as the processors were found equal after the
    // previous step.
    const std::vector<uint8_t> saved = a_.savedState();
    float gain, bias;
    stateFloats(saved, &gain, &bias);
    for (Side* side : {&a_, &b_}) {
        host::MemoryStream stream(saved);
        FUZZ_CHECK(side->controller.setComponentState(stream.stream()) == kResultOk, "a saved state does not hand over");
        const host::EditController& c = side->controller;
        // The expected value comes from the controller's own conversion of the same floats, so
        // exact equality can be asked for without a tolerance.
        FUZZ_CHECK(c.getParamNormalized(gainId) == c.plainParamToNormalized(gainId, gain) &&
                       c.getParamNormalized(biasId) == c.plainParamToNormalized(biasId, bias),
                   "the controller does not hold the processor's values");
    }
}

void Program::setComponentHandler(FuzzedDataProvider& in) {
    // 0 and 1 choose one of the side's two handlers, 2 takes the handler away.
    const int which = in.ConsumeIntegralInRange<int>(0, 2);
    for (Side* side : {&a_, &b_}) {
        IComponentHandler* handler = which < 2 ? side->handlers[which].handler() : nullptr;
        FUZZ_CHECK(side->controller.setComponentHandler(handler) == kResultOk, "setComponentHandler");
        // Adds up the references beyond the host's own. Going from one handler to the other must
        // release the first, and setting the same one again must not count it twice, so the total
        // is 1, or 0 after null.
        int64_t held = 0;
        for (const auto& h : side->handlers) {
            FUZZ_CHECK(h.refCount() >= 1 && h.refCount() <= 2, "a handler counted " + std::to_string(h.refCount()));
            held += h.refCount() - 1;
            FUZZ_CHECK(h.log().calls().empty(), "the controller called its handler: " + h.log().text());
        }
        FUZZ_CHECK(held == (which < 2 ? 1 : 0), "the controller holds " + std::to_string(held) + " handlers");
    }
}

// The last release, then a new object, at any point of the program.
void Program::recreate(FuzzedDataProvider& in) {
    // Replaces either the processors or the controllers and keeps the other kind with its state.
    // Both sides change together, as a new object beside a used one would differ.
    const bool processor = in.ConsumeBool();
    for (Side* side : {&a_, &b_}) {
        if (processor) {
            side->releaseProcessor();
            side->createProcessor();
        } else {
            side->releaseController();
            side->createController();
        }
    }
}

// What a host does before its first block, in one step, so that programs
// reach the engine often: initialize, both buses on, a usable rate, activate.
void Program::start(FuzzedDataProvider& in) {
    static const std::vector<double> rates = {48000.0, 44100.0, 96000.0, 1.0, 858857.0, 859192.875};
    // Every one of these rates has to be accepted, unlike those Program::setupProcessing draws.
    ProcessSetup setup{kRealtime, kSample32, maxBlockSamples, rates[in.ConsumeIntegralInRange<size_t>(0, rates.size() - 1)]};
    for (Side* side : {&a_, &b_}) {
        const tresult result = side->component.initialize(side->application.context());
        // A processor that already has a context refuses and keeps it, and the start goes on.
        // Nothing is terminated or switched off first, so the calls below must also succeed on a
        // running processor.
        FUZZ_CHECK(result == (side->processorInitialized ? kResultFalse : kResultOk),
                   "initialize answered " + resultName(result));
        // Holds for both answers: it was either initialized just now, with a context, or before.
        side->processorInitialized = true;
        FUZZ_CHECK(side->component.activateBus(kAudio, kInput, 0, 1) == kResultOk, "input bus");
        FUZZ_CHECK(side->component.activateBus(kAudio, kOutput, 0, 1) == kResultOk, "output bus");
        FUZZ_CHECK(side->audio.setupProcessing(&setup) == kResultOk, "set-up at " + std::to_string(setup.sampleRate));
        FUZZ_CHECK(side->component.setActive(1) == kResultOk, "setActive");
    }
}

}  // namespace
}  // namespace fuzz

// libFuzzer calls this once before the first input, so the module is loaded a single time and
// serves every run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::loadModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // New objects for each input, so nothing a program did reaches the next. The destructor makes
    // the last reference checks when the function returns.
    fuzz::Program program;
    program.run(in);
    return 0;
}
