// libFuzzer target: a program of host calls, read from the input, on a CLAP
// instance of the mono or the stereo plug-in (the input's first byte
// chooses). Every call goes to one instance, and every call that is not
// refused is repeated on a twin that sees nothing else. After each step:
//
// - a block's output is finite and written exactly where the host's buffer
//   of each channel is, and an input that is not also the output stays as
//   it was;
// - both instances give the same bits and save the same state, so a refused
//   call changed nothing;
// - a loaded state saves as the loaded values, clamped;
// - values, infos and texts are ones the parameters can have, and the text
//   of a value in range reads back to a value with the same text;
// - the instance calls the host only on the main thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/clap/clap_plugin.h"
#include "host/clap/clap_streams.h"

namespace fuzz {
namespace {

// The limits are tested before a step, so the last block may overshoot the budget: from 16383
// counted samples a block of 1024 still runs and ends at 17407.
constexpr int maxSteps = 64;
constexpr int64_t sampleBudget = 16384;
constexpr uint32_t maxBlockSamples = 1024;

// A static local loads the module on the first call and hands the same one to every later call, so
// all instances come from one load.
const host::ClapModule& clapModule() {
    static const std::unique_ptr<host::ClapModule> module = [] {
        std::string error;
        std::unique_ptr<host::ClapModule> loaded = host::ClapModule::load(EMBERDRIVE_TEST_CLAP, &error);
        FUZZ_CHECK(loaded, error);
        return loaded;
    }();
    return *module;
}

const char* const pluginIds[] = {"com.tennor.emberdrive", "com.tennor.emberdrive.stereo"};

// plugin is declared after host and is therefore destroyed before the host it was created with. id
// must be set before create, which reads it.
struct Side {
    host::ClapHost host;
    std::unique_ptr<host::ClapPlugin> plugin;
    const char* id = pluginIds[0];

    void create() {
        // Drops the old instance first, so that two never exist on one host at the same time.
        // Assignment alone would create the new one while the old one still lived.
        plugin.reset();
        std::string error;
        plugin = host::ClapPlugin::create(clapModule(), host, &error, id);
        FUZZ_CHECK(plugin, error);
        FUZZ_CHECK(plugin->inputPorts().size() == 1, "not one input port");
    }
    // Indexing port 0 relies on create having checked that there is exactly one.
    uint32_t channels() const { return plugin->inputPorts()[0].channels; }
    const clap_plugin* p() const { return plugin->plugin(); }
    std::vector<uint8_t> saved() const {
        const std::optional<std::vector<uint8_t>> bytes = plugin->save();
        FUZZ_CHECK(bytes && bytes->size() == 8, "save refused or not 8 bytes");
        return *bytes;
    }
};

// One event list, drawn once and built for each side.
void pickEvents(FuzzedDataProvider& in, uint32_t frames, host::ClapInputEvents* events) {
    const int count = in.ConsumeIntegralInRange<int>(0, 8);
    // Carried from event to event, so ordinary times never fall. With 100 frames, 90 plus a step
    // of 30 becomes 100, one past the last sample. After a wild time the minimum usually brings
    // the next one back to frames.
    uint32_t time = 0;
    for (int e = 0; e < count; ++e) {
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) time = in.ConsumeIntegral<uint32_t>();  // out of order or past
        else time = std::min(frames, time + in.ConsumeIntegralInRange<uint32_t>(0, 64));
        clap_event_param_value event = host::clapParamValue(time, pickParameterId(in), 0.0);
        // The second form stretches 0 to 1 over -5 to 15, past both ends of each parameter's
        // range, and lets NaN and infinities through.
        event.value = in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(-12.0, 12.0)
                                       : pickNormalized(in) * 20.0 - 5.0;
        // Three draws in ten spoil one header field; the other seven leave the event well formed.
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: event.header.type = static_cast<uint16_t>(in.ConsumeIntegralInRange<int>(0, 14)); break;
        case 1: event.header.space_id = in.ConsumeIntegral<uint16_t>(); break;
        // Never more than sizeof event, because add copies by this size and a larger one would
        // read past the local variable.
        case 2: event.header.size = in.ConsumeIntegralInRange<uint32_t>(0, sizeof event); break;
        default: break;
        }
        // The list copies the bytes the size names, a header at least.
        events->add(&event.header);
    }
    // A spent provider answers 0 to a range that starts at 0, so an empty seed gives no events but
    // takes both of these branches.
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) events->nullEvents.insert(in.ConsumeIntegralInRange<uint32_t>(0, 8));
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) events->sizeAnswer = in.ConsumeIntegralInRange<uint32_t>(0, 12);
}

// A float holds 1234.5 exactly, so the guards can be compared with ==.
constexpr float guard = 1234.5f;

// Whether two runs of samples hold the same bits; empty ones do.
bool sameBits(const float* a, const float* b, uint32_t count) {
    // The count test keeps null pointers of empty vectors away from memcmp. Comparing bits makes
    // 0.0 and -0.0 differ, which == would not.
    return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

// a_ gets every call. b_ gets activations and state loads only after a_ accepted them, and never
// the questions or the saves through a limited stream. If one of those changed a_, a later state
// or block comparison can show it.
class Program {
public:
    explicit Program(FuzzedDataProvider& in) {
        a_.id = b_.id = pluginIds[in.ConsumeBool() ? 1 : 0];
        a_.create();
        b_.create();
    }

    void run(FuzzedDataProvider& in) {
        for (int step = 0; step < maxSteps && in.remaining_bytes() > 0 && samples_ < sampleBudget; ++step) {
            // No record is kept of what was activated or started, so calls come in any order, such
            // as startProcessing before any activate. Draws 10 and 11 both process a block.
            switch (in.ConsumeIntegralInRange<int>(0, 11)) {
            case 0: activate(in); break;
            case 1: both([](Side& s) { s.plugin->deactivate(); }); break;
            case 2: both([](Side& s) { s.plugin->startProcessing(); }); break;
            case 3: both([](Side& s) { s.plugin->stopProcessing(); }); break;
            case 4: both([](Side& s) { s.plugin->reset(); }); break;
            case 5: flush(in); break;
            case 6: load(in); break;
            case 7: save(in); break;
            case 8: questions(in); break;
            case 9: both([](Side& s) { s.create(); }); break;
            default: process(in); break;
            }
            // Saving here on both sides also keeps the twins' histories alike, since each is saved
            // once per step.
            FUZZ_CHECK(a_.saved() == b_.saved(), "the twins hold different states");
            FUZZ_CHECK(a_.host.count("wrong thread") == 0, "a host call on the wrong thread");
        }
    }

private:
    // Runs the call on a_ and then b_ and drops any answer, so it suits only calls that both sides
    // should get whatever they return.
    template <class F> void both(F call) {
        call(a_);
        call(b_);
    }

    void activate(FuzzedDataProvider& in) {
        const double rate = pickRate(in);
        // The maximum is any 32-bit number, so it can be 0 or lie below the minimum.
        const uint32_t minFrames = in.ConsumeIntegralInRange<uint32_t>(0, 4), maxFrames = in.ConsumeIntegral<uint32_t>();
        if (a_.plugin->activate(rate, minFrames, maxFrames))
            FUZZ_CHECK(b_.plugin->activate(rate, minFrames, maxFrames), "the twin refused an activation");
    }

    void flush(FuzzedDataProvider& in) {
        host::ClapInputEvents a, b;
        // The bytes are taken from the input once and then read by two providers, so both sides
        // get the same events. Drawing from the input twice would give each side its own.
        const std::vector<uint8_t> seed = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 64));
        FuzzedDataProvider forA(seed.data(), seed.size()), forB(seed.data(), seed.size());
        // With 0 frames each ordinary event time is 0; only the wild draw gives another.
        pickEvents(forA, 0, &a);
        pickEvents(forB, 0, &b);
        a_.plugin->flush(a);
        b_.plugin->flush(b);
    }

    // Draws the signal and the event seed once, then runs the same block on a_ and on b_ with
    // fresh buffers, checks each run by itself and compares the two at the end.
    void process(FuzzedDataProvider& in) {
        const uint32_t frames = in.ConsumeIntegralInRange<uint32_t>(0, maxBlockSamples);
        const bool inPlace = in.ConsumeBool();
        const uint32_t channels = a_.channels();
        std::vector<std::vector<float>> signal(channels, std::vector<float>(frames));
        for (std::vector<float>& channel : signal)
            for (float& s : channel) s = pickSample(in);
        const std::vector<uint8_t> seed = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 96));
        std::vector<float> outputs[2];
        for (int side = 0; side < 2; ++side) {
            FuzzedDataProvider eventBytes(seed.data(), seed.size());
            host::ClapInputEvents events;
            pickEvents(eventBytes, frames, &events);
            // Guards on both sides of each channel's output, inside one allocation.
            std::vector<std::vector<float>> output(channels, std::vector<float>(frames + 2, guard)), input = signal;
            std::vector<const float*> ins;
            std::vector<float*> outs;
            for (uint32_t c = 0; c < channels; ++c) {
                // Skips the front guard. With 4 frames the vector has 6 floats, guards at 0 and 5
                // and output at 1 to 4; with 0 frames only the two guards remain.
                float* out = output[c].data() + 1;
                // In place, the input pointer is the output pointer, so the signal has to be in
                // the output buffer before the call.
                if (inPlace) std::copy(input[c].begin(), input[c].end(), out);
                ins.push_back(inPlace ? out : input[c].data());
                outs.push_back(out);
            }
            const clap_process_status status = (side ? b_ : a_).plugin->process(ins, outs, frames, &events);
            FUZZ_CHECK(status == CLAP_PROCESS_CONTINUE_IF_NOT_QUIET, "process answered " + std::to_string(status));
            for (uint32_t c = 0; c < channels; ++c) {
                FUZZ_CHECK(output[c].front() == guard && output[c].back() == guard, "written outside the buffer");
                // signal is never passed to the plug-in, so it serves as the reference copy. In
                // place there is no separate input to compare.
                if (!inPlace) FUZZ_CHECK(sameBits(input[c].data(), signal[c].data(), frames), "the input changed");
                // Holds even though the signal itself may contain NaN and infinities.
                for (uint32_t i = 0; i < frames; ++i)
                    FUZZ_CHECK(std::isfinite(outs[c][i]), "output " + std::to_string(outs[c][i]));
                // Channels are laid end to end, so the final comparison covers frames * channels
                // floats, 2048 for a stereo block of 1024.
                outputs[side].insert(outputs[side].end(), outs[c], outs[c] + frames);
            }
        }
        FUZZ_CHECK(sameBits(outputs[0].data(), outputs[1].data(), frames * channels), "the twins differ");
        // Counts frames once, not per channel or per twin.
        samples_ += frames;
    }

    void load(FuzzedDataProvider& in) {
        std::vector<uint8_t> bytes;
        if (in.ConsumeBool()) bytes = stateBytes(pickFloat(in), pickFloat(in));
        else bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 12));
        const uint64_t chunk = in.ConsumeIntegralInRange<uint64_t>(1, 10);
        const bool fails = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        // Drawn even when it goes unused, so the flag before it does not shift the meaning of the
        // bytes that follow.
        const uint64_t failAt = in.ConsumeIntegralInRange<uint64_t>(0, 9);
        host::ClapInStream stream(bytes);
        stream.chunk = chunk;
        if (fails) stream.failAt = failAt;
        // A refused load ends here without reaching the twin, and the state comparison in run then
        // shows whether a_ kept its old values.
        if (!a_.plugin->state()->load(a_.p(), stream.stream())) return;
        float gain = 0, bias = 0;
        FUZZ_CHECK(bytes.size() == 8 && stateFloats(bytes, &gain, &bias), "accepted other than 8 bytes");
        FUZZ_CHECK(!std::isnan(gain) && !std::isnan(bias), "accepted a NaN");
        // A stored gain of 12 and bias of -3 must save as 10 and -2.5. NaN had to be ruled out
        // first, as the clamps would pass it through.
        FUZZ_CHECK(a_.saved() == stateBytes(clampedGain(gain), clampedBias(bias)), "a load saves otherwise");
        // The twin gets the plain bytes without the chunking or failure, so how the stream
        // delivered them must not matter.
        FUZZ_CHECK(b_.plugin->load(bytes), "the twin refused a state");
    }

    void save(FuzzedDataProvider& in) {
        host::ClapOutStream stream;
        stream.chunk = in.ConsumeIntegralInRange<uint64_t>(1, 10);
        if (in.ConsumeBool()) stream.failAfter = in.ConsumeIntegralInRange<uint64_t>(0, 9);
        const bool saved = a_.plugin->state()->save(a_.p(), stream.stream());
        // A state is 8 bytes, so a limit of 7 must make the save fail, while 8, 9 or no limit must
        // let it succeed.
        FUZZ_CHECK(saved == (!stream.failAfter || *stream.failAfter >= 8), "save answered " + std::to_string(saved));
        if (saved) FUZZ_CHECK(stream.bytes() == a_.saved(), "two saves differ");
    }

    void questions(FuzzedDataProvider& in) {
        const clap_plugin_params* params = a_.plugin->params();
        const clap_id id = pickParameterId(in);
        const bool known = id == gainId || id == biasId;
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            const uint32_t index = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 2) : in.ConsumeIntegral<uint32_t>();
            clap_param_info info;
            // A field left unwritten keeps this pattern. Untouched minimum and maximum would hold
            // equal bits and fail the < check below.
            std::memset(&info, 0x5a, sizeof info);
            const bool given = params->get_info(a_.p(), index, &info);
            FUZZ_CHECK(given == (index < 2), "get_info of " + std::to_string(index));
            if (given) FUZZ_CHECK(info.id == (index == 0 ? gainId : biasId) && info.min_value < info.max_value, "info");
            break;
        }
        case 1: {
            double value = 0;
            FUZZ_CHECK(params->get_value(a_.p(), id, &value) == known, "get_value of an id");
            if (id == gainId) FUZZ_CHECK(gainInRange(value), "gain " + std::to_string(value));
            if (id == biasId) FUZZ_CHECK(biasInRange(value), "bias " + std::to_string(value));
            break;
        }
        case 2: {
            const uint32_t capacity = in.ConsumeIntegralInRange<uint32_t>(0, 40);
            // One character more than the capacity passed on, as a sentinel that must still be x
            // afterwards.
            std::vector<char> buffer(capacity + 1, 'x');
            const double value = pickNormalized(in) * 1e3;
            const bool written = params->value_to_text(a_.p(), id, value, capacity ? buffer.data() : nullptr, capacity);
            FUZZ_CHECK(buffer[capacity] == 'x', "text written past its capacity");
            // With capacity 0 nothing can be found, so a call that claims to have written there
            // fails too.
            if (written) FUZZ_CHECK(std::memchr(buffer.data(), 0, capacity) != nullptr, "a text without its NUL");
            if (!known) FUZZ_CHECK(!written, "a text of an unknown id");
            // The text of a value in range reads back to a value with the same text.
            if (written && (id == gainId ? gainInRange(value) : biasInRange(value))) {
                double back = 0;
                FUZZ_CHECK(params->text_to_value(a_.p(), id, buffer.data(), &back), "a value text is refused");
                // The texts are compared rather than the numbers, because a text may round its
                // value.
                std::vector<char> again(capacity + 1, 'x');
                FUZZ_CHECK(params->value_to_text(a_.p(), id, back, again.data(), capacity + 1) &&
                               std::strcmp(again.data(), buffer.data()) == 0,
                           std::string(buffer.data()) + " reads back as " + std::to_string(back));
            }
            break;
        }
        case 3: {
            const std::string text = in.ConsumeRandomLengthString(24);
            // A marker that a refused call must leave alone; 0.125 is exact in binary, so == is
            // reliable.
            double value = 0.125;
            const bool read = params->text_to_value(a_.p(), id, text.c_str(), &value);
            // A known id reads a text that starts with a number, clamped.
            if (!known) FUZZ_CHECK(!read, "text_to_value of an unknown id");
            FUZZ_CHECK(read || value == 0.125, "a refused text_to_value wrote");
            if (read) FUZZ_CHECK(id == gainId ? gainInRange(value) : biasInRange(value), "read " + std::to_string(value));
            break;
        }
        default: {
            // Up to the first NUL, as the instance reads it.
            const std::string name = in.ConsumeRandomLengthString(24).c_str();
            const void* extension = a_.plugin->extension(name.c_str());
            // The whole name has to match: a longer one that merely begins with an offered name
            // must give null.
            const bool offered = name == CLAP_EXT_AUDIO_PORTS || name == CLAP_EXT_PARAMS || name == CLAP_EXT_STATE;
            FUZZ_CHECK((extension != nullptr) == offered, "extension " + name);
            break;
        }
        }
    }

    Side a_, b_;
    int64_t samples_ = 0;
};

}  // namespace
}  // namespace fuzz

// Loads the module before the first input, so that no input's run includes the load.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::clapModule();
    return 0;
}

// Each input gets a new Program and so two new instances; only the module outlives it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::Program program(in);
    program.run(in);
    return 0;
}
