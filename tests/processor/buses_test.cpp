// The two mono buses: counts, descriptions, activation and arrangements.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/processor.h"
#include "processor_support.h"

namespace processor {
namespace {

// Checks how the processor answers a host about its audio buses and when a bus flag reaches the
// sound. Each test works on processors of its own, so no state passes between tests. The count,
// info and arrangement tests question a processor that has only been created. The activation tests
// go through start, activateBus, setActive and render in that order, and judge the flags by the
// samples: silence, or the engine's reference bit for bit.
struct CountCase {
    int32_t type, direction, expected;
};

TEST(BusCount, OneAudioBusEachWayAndNoEventBuses) {
    auto p = createProcessor();
    // The last four rows put one argument outside its two valid values. They expect 0 and not an
    // error code, because getBusCount returns a plain number.
    const CountCase rows[] = {{kAudio, kInput, 1}, {kAudio, kOutput, 1}, {kEvent, kInput, 0}, {kEvent, kOutput, 0},
                              {kAudio, 2, 0},      {kAudio, -1, 0},      {2, kInput, 0},      {-1, kOutput, 0}};
    for (const CountCase& row : rows)
        EXPECT_EQ(p->component().getBusCount(row.type, row.direction), row.expected)
            << "type " << row.type << ", direction " << row.direction;
}

BusInfo expectedBus(int32_t direction, const char16_t* name) {
    BusInfo bus;
    // The record is later compared byte by byte, so the unused end of the name array must hold
    // zeros here too.
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = kAudio;
    bus.direction = direction;
    bus.channelCount = 1;
    // The loop stops before the terminator; the zero after the name comes from the memset. For
    // "Input" it fills name[0] to name[4]. A name must be shorter than the array.
    for (int i = 0; name[i]; ++i) bus.name[i] = name[i];
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    return bus;
}

TEST(BusInfo, OverwritesTheWholeRecord) {
    auto p = createProcessor();
    const struct {
        int32_t direction;
        BusInfo expected;
    } rows[] = {{kInput, expectedBus(kInput, u"Input")}, {kOutput, expectedBus(kOutput, u"Output")}};
    for (const auto& row : rows) {
        BusInfo bus;
        // The fill is not zero, so a byte that getBusInfo skips, such as one behind the end of the
        // name, differs from the expected record and fails the comparison.
        std::memset(&bus, 0xA5, sizeof bus);
        ASSERT_EQ(p->component().getBusInfo(kAudio, row.direction, 0, &bus), kResultOk);
        EXPECT_EQ(std::memcmp(&bus, &row.expected, sizeof bus), 0) << "direction " << row.direction;
    }
}

struct BusArguments {
    const char* name;
    int32_t type, direction, index;
};

// Each row takes a valid request (audio, input or output, index 0) and spoils one argument, so a
// refusal can be traced to that argument. The names become part of the test names, so they must be
// unique and contain no spaces or punctuation.
const BusArguments refusedBuses[] = {
    {"inputIndex1", kAudio, kInput, 1},     {"inputIndexMinus1", kAudio, kInput, -1},
    {"outputIndex1", kAudio, kOutput, 1},   {"eventInput", kEvent, kInput, 0},
    {"eventOutput", kEvent, kOutput, 0},    {"direction2", kAudio, 2, 0},
    {"directionMinus1", kAudio, -1, 0},     {"mediaType7", 7, kInput, 0},
};

class RefusedBus : public testing::TestWithParam<BusArguments> {};

TEST_P(RefusedBus, InfoIsInvalidArgumentAndLeavesTheDestination) {
    const BusArguments& row = GetParam();
    auto p = createProcessor();
    BusInfo bus, before;
    // The fill and the copy taken from it show a write of any other value, even when the call goes
    // on to report an error.
    std::memset(&bus, 0x5A, sizeof bus);
    before = bus;
    EXPECT_EQ(p->component().getBusInfo(row.type, row.direction, row.index, &bus), kInvalidArgument);
    EXPECT_EQ(std::memcmp(&bus, &before, sizeof bus), 0);
}

TEST_P(RefusedBus, ActivationIsInvalidArgumentAndActivatesNothing) {
    const BusArguments& row = GetParam();
    auto p = createProcessor();
    host::ProcessorSetup setup;
    // Both buses start switched off, so the refused call is the one thing that could add a second
    // active bus further down.
    setup.inputBusActive = false;
    setup.outputBusActive = false;
    ASSERT_EQ(p->start(setup), kResultOk);
    EXPECT_EQ(p->component().activateBus(row.type, row.direction, row.index, 1), kInvalidArgument);
    // The refused call must not have switched on the one bus still off.
    ASSERT_EQ(p->component().activateBus(kAudio, row.direction == kInput ? kOutput : kInput, 0, 1), kResultOk);
    // The start above activated with both buses off. Flags are read at activation, so a second one
    // is needed before the render can show them. For inputIndex1 the output bus is on by now; had
    // the refused call switched on input 0 as well, the noise would come through.
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(allZero(render(*p, noise(512, 3), 512)));
}

INSTANTIATE_TEST_SUITE_P(Arguments, RefusedBus, testing::ValuesIn(refusedBuses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BusInfo, EmptyDestinationIsInvalidArgument) {
    auto p = createProcessor();
    // Type, direction and index are valid here, so the null pointer alone must cause the refusal.
    EXPECT_EQ(p->component().getBusInfo(kAudio, kInput, 0, nullptr), kInvalidArgument);
    EXPECT_EQ(p->component().getBusInfo(kAudio, kOutput, 0, nullptr), kInvalidArgument);
}

TEST(ActivateBus, AnyNonZeroStateCountsAsActive) {
    // TBool is a byte, not a bool, so 2 and 255 arrive unchanged. Comparing the state with 1 would
    // leave the bus off for them.
    for (const TBool state : {TBool{1}, TBool{2}, TBool{255}}) {
        auto p = createProcessor();
        host::ProcessorSetup setup;
        setup.inputBusActive = false;
        setup.outputBusActive = false;
        ASSERT_EQ(p->start(setup), kResultOk);
        ASSERT_EQ(p->component().activateBus(kAudio, kInput, 0, state), kResultOk);
        ASSERT_EQ(p->component().activateBus(kAudio, kOutput, 0, state), kResultOk);
        ASSERT_EQ(p->setActive(true), kResultOk);
        const std::vector<float> input = noise(512, 4);
        // The normalized values 1/11 and 0.5 are the defaults, plain gain 1 and bias 0. Sound at
        // all proves that both flags were taken.
        EXPECT_TRUE(bitsEqual(engineReference(48000, 1.0 / 11.0, 0.5, input), render(*p, input, 512)))
            << "state " << int(state);
    }
}

TEST(ActivateBus, SwitchingOffAfterActivationChangesNothingUntilTheNext) {
    auto p = startSettled(48000);
    // The processor is already active, so this changes only the stored flag; the next render must
    // still match the reference.
    ASSERT_EQ(p->component().activateBus(kAudio, kInput, 0, 0), kResultOk);
    const std::vector<float> input = noise(512, 5);
    EXPECT_TRUE(bitsEqual(engineReference(48000, 1.0 / 11.0, 0.5, input), render(*p, input, 512)));
    // Activating again without deactivating first is enough to read the flags anew. The input bus
    // is off now, so the same input gives silence.
    ASSERT_EQ(p->setActive(true), kResultOk);
    EXPECT_TRUE(allZero(render(*p, input, 512)));
}

// --- Arrangements -----------------------------------------------------------

struct ArrangementCase {
    const char* name;
    std::vector<SpeakerArrangement> inputs, outputs;
    // The counts are kept apart from the vector sizes so that a row can pass a count that does not
    // match its array, such as -1 beside one entry.
    int32_t numIns, numOuts;
    // An empty vector's data() may or may not be null, so a null array is requested by its own
    // flag.
    bool nullInputs, nullOutputs;
    tresult expected;
};

class Arrangements : public testing::TestWithParam<ArrangementCase> {};

TEST_P(Arrangements, OnlyMonoToMonoIsAccepted) {
    // A copy, not a reference: the call takes pointers to non-const arrangements, and the
    // parameter itself is const.
    ArrangementCase row = GetParam();
    auto p = createProcessor();
    SpeakerArrangement* ins = row.nullInputs ? nullptr : row.inputs.data();
    SpeakerArrangement* outs = row.nullOutputs ? nullptr : row.outputs.data();
    EXPECT_EQ(p->audioProcessor().setBusArrangements(ins, row.numIns, outs, row.numOuts), row.expected);
    // Nothing is stored: the bus stays mono.
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(p->audioProcessor().getBusArrangement(kInput, 0, &arrangement), kResultOk);
    EXPECT_EQ(arrangement, kSpeakerM);
}

const SpeakerArrangement mono = kSpeakerM, stereo = kSpeakerStereo;

// Two kinds of refusal are kept apart. A malformed call, with a negative count or a null array for
// a positive count, gives kInvalidArgument. A well-formed proposal that is not mono to mono gives
// kResultFalse; null arrays with counts of 0 belong here, since there is nothing to read. In the
// lists, {0} is one bus without speakers, while {} is no bus at all.
INSTANTIATE_TEST_SUITE_P(
    Proposals, Arrangements,
    testing::Values(ArrangementCase{"monoToMono", {mono}, {mono}, 1, 1, false, false, kResultOk},
                    ArrangementCase{"stereoToMono", {stereo}, {mono}, 1, 1, false, false, kResultFalse},
                    ArrangementCase{"monoToStereo", {mono}, {stereo}, 1, 1, false, false, kResultFalse},
                    ArrangementCase{"noBuses", {}, {}, 0, 0, false, false, kResultFalse},
                    ArrangementCase{"twoInputs", {mono, mono}, {mono}, 2, 1, false, false, kResultFalse},
                    ArrangementCase{"noOutput", {mono}, {}, 1, 0, false, false, kResultFalse},
                    ArrangementCase{"emptyArrangement", {0}, {mono}, 1, 1, false, false, kResultFalse},
                    ArrangementCase{"negativeInputs", {mono}, {mono}, -1, 1, false, false, kInvalidArgument},
                    ArrangementCase{"negativeOutputs", {mono}, {mono}, 1, -1, false, false, kInvalidArgument},
                    ArrangementCase{"nullInputArray", {}, {mono}, 1, 1, true, false, kInvalidArgument},
                    ArrangementCase{"nullOutputArray", {mono}, {}, 1, 1, false, true, kInvalidArgument},
                    ArrangementCase{"nullArraysNoBuses", {}, {}, 0, 0, true, true, kResultFalse}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetBusArrangement, MonoOnBothSidesAndNothingElse) {
    auto p = createProcessor();
    const struct {
        int32_t direction, index;
        tresult expected;
    } rows[] = {{kInput, 0, kResultOk},         {kOutput, 0, kResultOk},         {kInput, 1, kInvalidArgument},
                {kOutput, -1, kInvalidArgument}, {2, 0, kInvalidArgument},        {-1, 0, kInvalidArgument}};
    for (const auto& row : rows) {
        // The start value is not a mono arrangement, so the check below can tell an answer from an
        // untouched destination.
        SpeakerArrangement arrangement = 0xDEADBEEF;
        EXPECT_EQ(p->audioProcessor().getBusArrangement(row.direction, row.index, &arrangement), row.expected)
            << "direction " << row.direction << ", index " << row.index;
        EXPECT_EQ(arrangement, row.expected == kResultOk ? kSpeakerM : SpeakerArrangement{0xDEADBEEF});
    }
    // Output bus 0 exists, so only the null destination can be the reason for this refusal.
    EXPECT_EQ(p->audioProcessor().getBusArrangement(kOutput, 0, nullptr), kInvalidArgument);
}

}  // namespace
}  // namespace processor
