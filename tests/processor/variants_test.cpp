// The mono and the linked stereo module side by side, from one table of
// variants: their buses and arrangements, the blocks each refuses, each
// channel against the mono engine on that channel, and the settings a
// project carries from one variant to the other.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/edit_controller.h"
#include "host/memory_stream.h"
#include "host/process_data.h"
#include "host/processor.h"
#include "host/text.h"
#include "processor_support.h"

namespace processor {
namespace {

using test_support::moduleVariants;
using test_support::monoVariant;
using test_support::stereoVariant;

class Variant : public testing::TestWithParam<ModuleVariant> {};

// Different signals on every channel, so that a swap or a mix shows: noise
// on the first, a loud offset sine with a silent stretch on the second.
Channels distinctSignals(int32_t channels, size_t frames, uint32_t seed) {
    Channels signals;
    for (int32_t c = 0; c < channels; ++c) {
        if (c % 2 == 0) {
            signals.push_back(noise(frames, seed + static_cast<uint32_t>(c), 0.9f));
            continue;
        }
        std::vector<float> sine(frames);
        for (size_t i = 0; i < frames; ++i)
            sine[i] = i % 4000 < 700 ? 0.0f : static_cast<float>(0.4 + 1.3 * std::sin(0.031 * static_cast<double>(i)));
        signals.push_back(sine);
    }
    return signals;
}

TEST_P(Variant, BothBusesCarryTheVariantsChannelsInItsArrangement) {
    const ModuleVariant& v = GetParam();
    auto p = createProcessor(v);
    ASSERT_TRUE(p);
    for (const int32_t direction : {kInput, kOutput}) {
        SCOPED_TRACE(direction == kInput ? "input" : "output");
        BusInfo info{};
        ASSERT_EQ(p->component().getBusInfo(kAudio, direction, 0, &info), kResultOk);
        EXPECT_EQ(info.channelCount, v.channels);
        EXPECT_EQ(info.direction, direction);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, kDefaultActive);
        EXPECT_EQ(host::utf8(info.name), direction == kInput ? "Input" : "Output");
        SpeakerArrangement arrangement = 0xDEADBEEF;
        ASSERT_EQ(p->audioProcessor().getBusArrangement(direction, 0, &arrangement), kResultOk);
        EXPECT_EQ(arrangement, v.arrangement);
        EXPECT_EQ(std::popcount(arrangement), v.channels);
    }
}

TEST_P(Variant, TheProcessorNamesItsVariantsController) {
    auto p = createProcessor(GetParam());
    ASSERT_TRUE(p);
    unsigned char cid[16] = {};
    ASSERT_EQ(p->component().getControllerClassId(cid), kResultOk);
    EXPECT_EQ(host::identifierHex(cid), host::identifierHex(GetParam().controllerClass));
}

// Only the variant's own arrangement on one input and one output is
// accepted; everything else is refused, as the mono module refuses
// anything but mono.
struct ArrangementCase {
    const char* name;
    std::vector<SpeakerArrangement> ins, outs;
};

const SpeakerArrangement mono = kSpeakerM, stereo = kSpeakerL | kSpeakerR;
const ArrangementCase arrangementCases[] = {
    {"MonoToMono", {mono}, {mono}},
    {"StereoToStereo", {stereo}, {stereo}},
    {"MonoToStereo", {mono}, {stereo}},
    {"StereoToMono", {stereo}, {mono}},
    {"LeftOnly", {kSpeakerL}, {kSpeakerL}},
    {"RightOnly", {kSpeakerR}, {kSpeakerR}},
    {"FiveOne", {0x3F}, {0x3F}},
    {"TwoStereoInputs", {stereo, stereo}, {stereo}},
    {"TwoStereoOutputs", {stereo}, {stereo, stereo}},
    {"NoBuses", {}, {}},
};

TEST_P(Variant, AcceptsItsOwnArrangementAndRefusesEveryOther) {
    const ModuleVariant& v = GetParam();
    auto p = createProcessor(v);
    ASSERT_TRUE(p);
    for (const ArrangementCase& row : arrangementCases) {
        SCOPED_TRACE(row.name);
        std::vector<SpeakerArrangement> ins = row.ins, outs = row.outs;
        const bool own = ins.size() == 1 && outs.size() == 1 && ins[0] == v.arrangement && outs[0] == v.arrangement;
        EXPECT_EQ(p->audioProcessor().setBusArrangements(ins.data(), static_cast<int32_t>(ins.size()), outs.data(),
                                                         static_cast<int32_t>(outs.size())),
                  own ? kResultOk : kResultFalse);
        // A refusal changes nothing.
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(p->audioProcessor().getBusArrangement(kOutput, 0, &arrangement), kResultOk);
        EXPECT_EQ(arrangement, v.arrangement);
    }
}

// Each channel, through the processor, gives what the mono engine gives for
// that channel's signal alone: settled, and with glides started inside the
// signal, at several rates and block lengths.
struct ChannelCase {
    double sampleRate;
    uint32_t block;
};

TEST_P(Variant, EachChannelIsTheMonoEngineOnThatChannel) {
    const ModuleVariant& v = GetParam();
    const std::vector<Automation> automation = {{0, gainId, 0.3}, {1500, gainId, 0.9}, {3100, biasId, 0.15},
                                                {5200, gainId, 0.05}, {5200, biasId, 0.8}};
    const Channels inputs = distinctSignals(v.channels, 8000, 11);
    for (const ChannelCase row : {ChannelCase{48000, 512}, ChannelCase{44100, 1}, ChannelCase{96000, 37},
                                  ChannelCase{12345.678, 4096}}) {
        SCOPED_TRACE("rate " + std::to_string(row.sampleRate) + ", block " + std::to_string(row.block));
        auto p = startSettled(v, row.sampleRate, 0.6, 0.35);
        ASSERT_TRUE(p);
        const Channels outputs =
            renderChannels(*p, inputs, blockPlan(inputs[0].size(), row.block, automation, Placement::blockStart),
                           automation);
        for (int32_t c = 0; c < v.channels; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            EXPECT_TRUE(bitsEqual(engineReference(row.sampleRate, 0.6, 0.35, inputs[c], automation), outputs[c]));
        }
    }
}

// Blocks of shapes the variant does not have are answered with silence in
// every output buffer given, and the engine goes on afterwards as if they
// had not come. The variant's own shape is the one row that runs.
struct BlockShape {
    const char* name;
    std::vector<int32_t> ins, outs;  // channels per bus
    int nullOutput = -1;             // an output channel of bus 0 left without a buffer
    int nullInput = -1;
};

const BlockShape blockShapes[] = {
    {"Mono", {1}, {1}},
    {"Stereo", {2}, {2}},
    {"MonoInStereoOut", {1}, {2}},
    {"StereoInMonoOut", {2}, {1}},
    {"ThreeChannels", {3}, {3}},
    {"TwoMonoBuses", {1, 1}, {1, 1}},
    {"StereoBesideEmptyBuses", {0, 2}, {2, 0}},
    {"MonoBesideEmptyBuses", {0, 1}, {1, 0}},
    {"MissingSecondOutput", {2}, {2}, 1},
    {"MissingFirstInput", {2}, {2}, -1, 0},
    {"MissingMonoOutput", {1}, {1}, 0},
};

TEST_P(Variant, BlocksOfAnyOtherShapeGetSilenceAndLeaveTheEngineAlone) {
    const ModuleVariant& v = GetParam();
    constexpr int32_t frames = 256;
    const Channels before = distinctSignals(v.channels, frames, 3), after = distinctSignals(v.channels, frames, 4);
    for (const BlockShape& shape : blockShapes) {
        SCOPED_TRACE(shape.name);
        // Buses without channels do not count: the one bus with channels
        // carries the block, as the mono module has always taken it.
        auto carried = [](std::vector<int32_t> buses) {
            std::erase(buses, 0);
            return buses;
        };
        const bool own = carried(shape.ins) == std::vector<int32_t>{v.channels} &&
                         carried(shape.outs) == std::vector<int32_t>{v.channels} && shape.nullInput < 0 &&
                         shape.nullOutput < 0;
        auto p = startSettled(v, 48000, 0.7, 0.6), reference = startSettled(v, 48000, 0.7, 0.6);
        ASSERT_TRUE(p && reference);
        // Both have processed one block, so a reset would show.
        renderChannels(*p, before, {frames});
        renderChannels(*reference, before, {frames});

        std::vector<std::vector<float>> inBuffers, outBuffers;
        std::vector<std::vector<float*>> inBuses, outBuses;
        for (const int32_t n : shape.ins) {
            inBuses.emplace_back();
            for (int32_t c = 0; c < n; ++c) {
                inBuffers.push_back(noise(frames, 90 + static_cast<uint32_t>(inBuffers.size()), 0.8f));
                inBuses.back().push_back(inBuffers.back().data());
            }
        }
        for (const int32_t n : shape.outs) {
            outBuses.emplace_back();
            for (int32_t c = 0; c < n; ++c) {
                outBuffers.emplace_back(frames, unwritten);
                outBuses.back().push_back(outBuffers.back().data());
            }
        }
        if (shape.nullInput >= 0) inBuses[0][shape.nullInput] = nullptr;
        if (shape.nullOutput >= 0) outBuses[0][shape.nullOutput] = nullptr;
        host::ProcessDataBuilder block;
        block.samples(frames);
        for (const auto& bus : inBuses) block.inputBus(bus);
        for (const auto& bus : outBuses) block.outputBus(bus);
        ASSERT_EQ(p->process(block.build()), kResultOk);

        if (own) {
            // The block ran: the reference takes the same block.
            Channels same;
            for (const std::vector<float>& channel : inBuffers) same.push_back(channel);
            const Channels expected = renderChannels(*reference, same, {frames});
            for (int32_t c = 0; c < v.channels; ++c) EXPECT_TRUE(bitsEqual(expected[c], outBuffers[c]));
        } else {
            size_t k = 0;
            for (size_t b = 0; b < outBuses.size(); ++b)
                for (size_t c = 0; c < outBuses[b].size(); ++c, ++k)
                    if (outBuses[b][c]) EXPECT_TRUE(allZero(outBuffers[k])) << "bus " << b << " channel " << c;
        }
        const Channels expected = renderChannels(*reference, after, {frames});
        const Channels actual = renderChannels(*p, after, {frames});
        for (int32_t c = 0; c < v.channels; ++c)
            EXPECT_TRUE(bitsEqual(expected[c], actual[c])) << "channel " << c << " after the block";
    }
}

// Calls out of the order a host should keep: every channel stays silent
// until the processor is initialized, its buses active and it is activated;
// after that it is the ordinary processor.
TEST_P(Variant, IsSilentOnEveryChannelUntilInitializedAndActivated) {
    const ModuleVariant& v = GetParam();
    const Channels inputs = distinctSignals(v.channels, 2000, 5);
    auto p = createProcessor(v);
    ASSERT_TRUE(p);
    auto expectSilence = [&](const char* when) {
        const Channels outputs = renderChannels(*p, inputs, blockPlan(2000, 512, {}, Placement::blockStart));
        for (int32_t c = 0; c < v.channels; ++c) EXPECT_TRUE(allZero(outputs[c])) << when << ", channel " << c;
    };
    expectSilence("before initialize");
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    ASSERT_EQ(p->setActive(true), kResultOk);
    expectSilence("activated before initialize");
    ASSERT_EQ(p->initialize(), kResultOk);
    ASSERT_EQ(p->activateBuses(true, true), kResultOk);
    expectSilence("initialized, not activated");
    ASSERT_EQ(p->setActive(true), kResultOk);
    const Channels outputs = renderChannels(*p, inputs, blockPlan(2000, 512, {}, Placement::blockStart));
    for (int32_t c = 0; c < v.channels; ++c)
        EXPECT_TRUE(bitsEqual(engineReference(44100, 1.0 / 11.0, 0.5, inputs[c]), outputs[c])) << "channel " << c;
}

// A block of 64-bit buffers, which the set-up refuses, gets 0.0 as doubles
// in every sample of every channel, nothing outside the buffers, and an
// engine that goes on as if the block had not come.
TEST_P(Variant, ABlockOf64BitSamplesIsAnsweredWithSilenceInDoublesOnEveryChannel) {
    const ModuleVariant& v = GetParam();
    constexpr int32_t samples = 300, margin = 8;
    constexpr double fence = 1234.5;
    auto p = startSettled(v, 48000, 0.6, 0.7), reference = startSettled(v, 48000, 0.6, 0.7);
    ASSERT_TRUE(p && reference);
    const size_t channels = static_cast<size_t>(v.channels);
    std::vector<std::vector<double>> input(channels, std::vector<double>(samples, 0.5)),
        output(channels, std::vector<double>(samples + 2 * margin, fence));
    std::vector<double*> in, out;
    for (size_t c = 0; c < channels; ++c) {
        in.push_back(input[c].data());
        out.push_back(output[c].data() + margin);
    }
    AudioBusBuffers inputBus{}, outputBus{};
    inputBus.numChannels = outputBus.numChannels = v.channels;
    inputBus.channelBuffers64 = in.data();
    outputBus.channelBuffers64 = out.data();
    host::ProcessDataBuilder builder;
    ProcessData& data = builder.samples(samples).sampleSize(kSample64).build();
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    ASSERT_EQ(p->process(data), kResultOk);
    for (size_t c = 0; c < channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        for (int32_t i = 0; i < samples; ++i) ASSERT_EQ(std::bit_cast<uint64_t>(out[c][i]), 0u) << "sample " << i;
        for (int32_t i = 0; i < margin; ++i) {
            EXPECT_EQ(output[c][i], fence) << "before the buffer, " << i;
            EXPECT_EQ(output[c][margin + samples + i], fence) << "after the buffer, " << i;
        }
    }
    const Channels after = distinctSignals(v.channels, 1000, 8);
    const Channels expected = renderChannels(*reference, after, blockPlan(1000, 64, {}, Placement::blockStart));
    const Channels actual = renderChannels(*p, after, blockPlan(1000, 64, {}, Placement::blockStart));
    for (size_t c = 0; c < channels; ++c) EXPECT_TRUE(bitsEqual(expected[c], actual[c])) << "channel " << c;
}

// A project keeps its settings when it swaps one variant for the other: the
// same 8 bytes of state, and the same parameters, ranges and texts.
TEST_P(Variant, TakesTheMonoModulesStateAndGivesItBack) {
    auto mono = startSettled(monoVariant(), 48000, 0.25, 0.8);
    ASSERT_TRUE(mono);
    host::MemoryStream saved;
    ASSERT_EQ(mono->component().getState(saved.stream()), kResultOk);
    ASSERT_EQ(saved.bytes().size(), 8u);

    auto p = createProcessor(GetParam());
    ASSERT_TRUE(p);
    ASSERT_EQ(p->initialize(), kResultOk);
    host::MemoryStream loaded(saved.bytes());
    ASSERT_EQ(p->component().setState(loaded.stream()), kResultOk);
    host::MemoryStream again;
    ASSERT_EQ(p->component().getState(again.stream()), kResultOk);
    EXPECT_EQ(again.bytes(), saved.bytes());
}

host::EditController controllerOf(const ModuleVariant& v) {
    tresult result = kResultOk;
    host::EditController controller(
        test_support::variantFactory(v).create<IEditController>(v.controllerClass, &result));
    EXPECT_TRUE(controller) << host::identifierHex(v.controllerClass);
    return controller;
}

TEST_P(Variant, TheControllerDescribesTheMonoModulesParameters) {
    host::EditController reference = controllerOf(monoVariant()), controller = controllerOf(GetParam());
    ASSERT_TRUE(reference && controller);
    ASSERT_EQ(controller.getParameterCount(), reference.getParameterCount());
    for (int32_t i = 0; i < reference.getParameterCount(); ++i) {
        ParameterInfo expected{}, actual{};
        ASSERT_EQ(reference.getParameterInfo(i, &expected), kResultOk);
        ASSERT_EQ(controller.getParameterInfo(i, &actual), kResultOk);
        EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << "parameter " << i;
        for (const double normalized : {0.0, 0.137, 0.5, 0.9999, 1.0}) {
            char16 expectedText[128] = {}, actualText[128] = {};
            ASSERT_EQ(reference.getParamStringByValue(expected.id, normalized, expectedText), kResultOk);
            ASSERT_EQ(controller.getParamStringByValue(expected.id, normalized, actualText), kResultOk);
            EXPECT_EQ(host::utf8(actualText), host::utf8(expectedText)) << normalized;
            EXPECT_EQ(controller.normalizedParamToPlain(expected.id, normalized),
                      reference.normalizedParamToPlain(expected.id, normalized));
        }
    }
    // The stereo controller follows the processor's state as the mono one does.
    host::MemoryStream state(stateBytes(7.5f, -1.25f));
    ASSERT_EQ(controller.setComponentState(state.stream()), kResultOk);
    EXPECT_DOUBLE_EQ(controller.normalizedParamToPlain(gainId, controller.getParamNormalized(gainId)), 7.5);
    EXPECT_DOUBLE_EQ(controller.normalizedParamToPlain(biasId, controller.getParamNormalized(biasId)), -1.25);
}

INSTANTIATE_TEST_SUITE_P(Modules, Variant, testing::ValuesIn(moduleVariants),
                         test_support::variantName<testing::TestParamInfo<ModuleVariant>>);

// Random signals, block lengths and parameter changes, and one non-finite
// sample in one channel: each channel of the stereo processor is the mono
// processor on that channel, and the channel without the bad sample keeps
// the bits it has when the other channel is clean.
TEST(StereoProperty, EachChannelIsTheMonoProcessorAndABadSampleStaysInItsChannel) {
    const uint32_t seed = testSeed();
    std::mt19937 generator(seed);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const double rates[] = {44100, 48000, 96000, 22050, 1234.5678};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
        const size_t frames = std::uniform_int_distribution<size_t>(500, 6000)(generator);
        const double rate = rates[std::uniform_int_distribution<size_t>(0, std::size(rates) - 1)(generator)];
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        Channels inputs = {noise(frames, generator(), static_cast<float>(0.05 + 1.5 * unit(generator))),
                           noise(frames, generator(), static_cast<float>(0.05 + 1.5 * unit(generator)))};
        std::vector<Automation> automation;
        const int changes = std::uniform_int_distribution<int>(0, 6)(generator);
        // At even samples, so that changes at different samples lie 2 or
        // more apart and each can also sit inside the block before it.
        const uint32_t pairs = static_cast<uint32_t>(frames / 2);
        for (int k = 0; k < changes; ++k)
            automation.push_back({2 * std::uniform_int_distribution<uint32_t>(0, pairs - 1)(generator),
                                  unit(generator) < 0.5 ? gainId : biasId, unit(generator)});
        const Placement placement = unit(generator) < 0.5 ? Placement::blockStart : Placement::endOfPreviousBlock;
        const std::vector<uint32_t> blocks =
            randomBlockPlan(frames, std::uniform_int_distribution<uint32_t>(2, 700)(generator), generator(), automation,
                            placement, 2);
        const double gain = unit(generator), bias = unit(generator);

        const Channels clean = inputs;
        const size_t badChannel = std::uniform_int_distribution<size_t>(0, 1)(generator);
        const size_t badAt = std::uniform_int_distribution<size_t>(0, frames - 1)(generator);
        inputs[badChannel][badAt] = bad[std::uniform_int_distribution<size_t>(0, std::size(bad) - 1)(generator)];
        SCOPED_TRACE("bad sample in channel " + std::to_string(badChannel) + " at " + std::to_string(badAt));

        auto stereo = startSettled(stereoVariant(), rate, gain, bias);
        auto stereoClean = startSettled(stereoVariant(), rate, gain, bias);
        ASSERT_TRUE(stereo && stereoClean);
        const Channels outputs = renderChannels(*stereo, inputs, blocks, automation, placement);
        const Channels cleanOutputs = renderChannels(*stereoClean, clean, blocks, automation, placement);
        for (size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            auto mono = startSettled(monoVariant(), rate, gain, bias);
            ASSERT_TRUE(mono);
            EXPECT_TRUE(bitsEqual(render(*mono, inputs[c], blocks, automation, placement), outputs[c]));
        }
        EXPECT_TRUE(bitsEqual(cleanOutputs[1 - badChannel], outputs[1 - badChannel]));
    }
}

}  // namespace
}  // namespace processor
