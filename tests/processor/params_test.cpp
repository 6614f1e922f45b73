// Parameter intake at the block edges: which points are taken, when they take
// effect, and how a loaded state and the host's changes meet.
//
// Most checks compare two processors: one fed the changes under test, one
// fed the changes they must amount to, and a third without them to show
// that the changes are audible at all.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "host/processor.h"
#include "processor_support.h"
#include "vst3/plugin.h"

namespace processor {
namespace {

// A NaN lies nowhere in the range, so a point that carries one must be skipped; an infinity still
// has a direction and is clamped to the end it points to.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Fixed seeds give the processors in one test identical input, so their outputs can be compared
// bit for bit. The length must stay at 64, because the process calls read 64 samples straight from
// data().
const std::vector<float> blockA = noise(64, 101, 0.7f), blockB = noise(64, 102, 0.7f);

struct TwoBlocks {
    std::vector<float> first, second;
};

// Two blocks of 64 samples, each with its own change points.
TwoBlocks twoBlocks(host::Processor& p, const std::vector<host::ParameterPoint>& firstPoints,
                    const std::vector<host::ParameterPoint>& secondPoints = {}) {
    TwoBlocks out{std::vector<float>(64), std::vector<float>(64)};
    host::ParameterChanges first(firstPoints), second(secondPoints);
    EXPECT_EQ(p.process(blockA.data(), out.first.data(), 64, first.changes()), kResultOk);
    EXPECT_EQ(p.process(blockB.data(), out.second.data(), 64, second.changes()), kResultOk);
    return out;
}

TwoBlocks unchanged() { return twoBlocks(*startSettled(48000), {}); }

struct IntakeCase {
    const char* name;
    std::vector<host::ParameterPoint> first, second;        // what the host sends
    std::vector<host::ParameterPoint> asFirst, asSecond;    // what it must amount to
    // Saved between the two blocks. It already contains a value taken at the end of the first
    // block, although the sound follows one block later: gain 1.0 at offset 10 is saved as 10.0
    // while the first block still plays at 1.0.
    StateValues afterFirst;
};

class Intake : public testing::TestWithParam<IntakeCase> {};

// Feeds the sent and the meant lists to two processors over the same two input blocks and compares
// after each. A point taken too early shows in the first block, one taken too late or lost in the
// second.
TEST_P(Intake, TakesThePointsAtTheEdges) {
    const IntakeCase& row = GetParam();
    auto sent = startSettled(48000);
    auto meant = startSettled(48000);
    host::ParameterChanges first(row.first), second(row.second), asFirst(row.asFirst), asSecond(row.asSecond);
    std::vector<float> sentOut(64), meantOut(64);

    ASSERT_EQ(sent->process(blockA.data(), sentOut.data(), 64, first.changes()), kResultOk);
    ASSERT_EQ(meant->process(blockA.data(), meantOut.data(), 64, asFirst.changes()), kResultOk);
    EXPECT_TRUE(bitsEqual(meantOut, sentOut)) << "first block";
    // Read before the second block, whose own points may move the values again, as in the row that
    // sends gain 0.6 there.
    EXPECT_EQ(savedState(*sent), row.afterFirst) << describe(savedState(*sent));

    ASSERT_EQ(sent->process(blockB.data(), sentOut.data(), 64, second.changes()), kResultOk);
    ASSERT_EQ(meant->process(blockB.data(), meantOut.data(), 64, asSecond.changes()), kResultOk);
    EXPECT_TRUE(bitsEqual(meantOut, sentOut)) << "second block";
    // Guards against a match that comes about because neither processor reacted. By now sentOut
    // has been overwritten and holds the second block.
    EXPECT_FALSE(bitsEqual(unchanged().second, sentOut)) << "the changes are not audible";
}

const ParamID unknownId = 0x12345678;

// Plain values follow from gain = 0.1 + 9.9 n and bias = -2.5 + 5 n. In the row with three bias
// points, 0.9 at offset 0 rules the first block, 0.0 at offset 5 is ignored and 0.7 is the last,
// so the state is -2.5 + 3.5 = 1.0. In the row with a NaN last point, the good 0.9 before it is no
// substitute and gain stays at 1.0. In the clamping row, infinity in the second block leaves gain
// at the maximum it already has, so nothing is expected there.
INSTANTIATE_TEST_SUITE_P(
    Points, Intake,
    testing::Values(
        IntakeCase{"offsetZeroIsInForceForTheWholeBlock",
                   {{gainId, 0, 1.0}}, {}, {{gainId, 0, 1.0}}, {}, {10.0f, 0.0f}},
        IntakeCase{"insideTheBlockTakesEffectFromTheNext",
                   {{gainId, 10, 1.0}}, {}, {}, {{gainId, 0, 1.0}}, {10.0f, 0.0f}},
        IntakeCase{"firstAndLastOfAQueueAreTakenNothingBetween",
                   {{biasId, 0, 0.9}, {biasId, 5, 0.0}, {biasId, 20, 0.7}}, {},
                   {{biasId, 0, 0.9}}, {{biasId, 0, 0.7}}, {1.0f, 1.0f}},
        IntakeCase{"aFirstPointAfterOffsetZeroIsNotTakenAtTheStart",
                   {{gainId, 3, 0.0}, {gainId, 9, 1.0}}, {}, {}, {{gainId, 0, 1.0}}, {10.0f, 0.0f}},
        IntakeCase{"differentParametersAtBothEdges",
                   {{gainId, 0, 0.5}, {biasId, 40, 0.1}}, {}, {{gainId, 0, 0.5}}, {{biasId, 0, 0.1}}, {5.05f, -2.0f}},
        IntakeCase{"unknownIdentifiersAreSkippedOthersApplied",
                   {{unknownId, 0, 1.0}, {0, 0, 1.0}, {biasId, 0, 0.8}}, {}, {{biasId, 0, 0.8}}, {}, {1.0f, 1.5f}},
        IntakeCase{"aNanPointIsSkippedOthersApplied",
                   {{gainId, 0, nan}, {biasId, 0, 0.8}}, {{gainId, 0, 0.6}}, {{biasId, 0, 0.8}}, {{gainId, 0, 0.6}},
                   {1.0f, 1.5f}},
        IntakeCase{"aNanLastPointIsSkippedEvenAfterAGoodOne",
                   {{gainId, 4, 0.9}, {gainId, 30, nan}, {biasId, 30, 0.2}}, {}, {}, {{biasId, 0, 0.2}},
                   {1.0f, -1.5f}},
        IntakeCase{"beyondTheRangeIsClamped",
                   {{gainId, 0, 1.5}, {biasId, 0, -0.5}}, {{gainId, 0, inf}}, {{gainId, 0, 1.0}, {biasId, 0, 0.0}},
                   {}, {10.0f, -2.5f}},
        IntakeCase{"minusInfinityIsTheMinimum",
                   {{gainId, 0, -inf}}, {}, {{gainId, 0, 0.0}}, {}, {0.1f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both mappings are linear: gain runs from 0.1 to 10, bias from -2.5 to 2.5. The default gain of 1
// is normalized 1/11, since 0.1 + 9.9 / 11 = 1.0. A normalized bias of 2.0 is clamped to 1.0 first
// and so gives 2.5.
TEST(Intake, MappingToPlainValues) {
    const struct {
        ParamID id;
        double normalized;
        StateValues expected;
    } rows[] = {{gainId, 1.0, {10.0f, 0.0f}},  {gainId, 0.0, {0.1f, 0.0f}},  {gainId, 0.5, {5.05f, 0.0f}},
                {gainId, 1.0 / 11.0, {1.0f, 0.0f}}, {biasId, 0.5, {1.0f, 0.0f}}, {biasId, 0.25, {1.0f, -1.25f}},
                {biasId, 1.0, {1.0f, 2.5f}},   {biasId, 2.0, {1.0f, 2.5f}}};
    for (const auto& row : rows) {
        auto p = startSettled(48000);
        ASSERT_EQ(flush(*p, {{row.id, 0, row.normalized}}), kResultOk);
        EXPECT_EQ(savedState(*p), row.expected) << "normalized " << row.normalized << ": " << describe(savedState(*p));
    }
}

// --- Faulty change lists -------------------------------------------------------

struct QueueFault {
    const char* name;
    void (*apply)(host::ParameterChanges& changes);  // the gain queue is index 0, the bias queue index 1
};

class FaultyQueue : public testing::TestWithParam<QueueFault> {};

// The gain queue is broken and the bias queue intact, so the block must equal one that was sent
// the bias point alone. Were gain 1.0 to slip through, the state would show 10.0 instead of 1.0.
TEST_P(FaultyQueue, SkipsTheQueueAndAppliesTheOthers) {
    host::ParameterChanges changes({{gainId, 0, 1.0}, {biasId, 0, 0.8}});
    GetParam().apply(changes);
    auto sent = startSettled(48000);
    std::vector<float> out(64);
    ASSERT_EQ(sent->process(blockA.data(), out.data(), 64, changes.changes()), kResultOk);
    auto meant = startSettled(48000);
    EXPECT_TRUE(bitsEqual(twoBlocks(*meant, {{biasId, 0, 0.8}}).first, out));
    EXPECT_EQ(savedState(*sent), (StateValues{1.0f, 1.5f})) << describe(savedState(*sent));
}

// The faults follow the steps of reading a queue: fetching it, asking for its point count, reading
// a point and checking the offset. The two that override the count leave the stored point in
// place, so it is the answer that must be believed.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyQueue,
    testing::Values(
        QueueFault{"nullQueue", [](host::ParameterChanges& c) { c.nullQueues.insert(0); }},
        QueueFault{"noPoints", [](host::ParameterChanges& c) { c.queue(0).pointCountAnswer = 0; }},
        QueueFault{"negativePointCount", [](host::ParameterChanges& c) { c.queue(0).pointCountAnswer = -2; }},
        QueueFault{"getPointFails", [](host::ParameterChanges& c) { c.queue(0).getPointFailure = kResultFalse; }},
        QueueFault{"getPointInvalid", [](host::ParameterChanges& c) { c.queue(0).getPointFailure = kInvalidArgument; }},
        QueueFault{"negativeOffset", [](host::ParameterChanges& c) { c.queue(0).points[0].offset = -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The list holds one queue but reports five, so indices 1 to 4 lead to nothing. They must be
// passed over, and bias 0.8 still has to arrive as 1.5.
TEST(FaultyChanges, ACountBeyondTheQueuesFindsNullQueues) {
    host::ParameterChanges changes({{biasId, 0, 0.8}});
    changes.parameterCountAnswer = 5;
    auto sent = startSettled(48000);
    std::vector<float> out(64);
    ASSERT_EQ(sent->process(blockA.data(), out.data(), 64, changes.changes()), kResultOk);
    EXPECT_EQ(savedState(*sent), (StateValues{1.0f, 1.5f}));
}

// A count of -1 must end the reading at once; taken as unsigned it would become a huge number of
// queues. Both the state and the sound have to stay at the defaults.
TEST(FaultyChanges, ANegativeCountAppliesNothing) {
    host::ParameterChanges changes({{biasId, 0, 0.8}});
    changes.parameterCountAnswer = -1;
    auto sent = startSettled(48000);
    std::vector<float> out(64);
    ASSERT_EQ(sent->process(blockA.data(), out.data(), 64, changes.changes()), kResultOk);
    EXPECT_EQ(savedState(*sent), (StateValues{1.0f, 0.0f}));
    EXPECT_TRUE(bitsEqual(unchanged().first, out));
}

// Values change here from two sources, points at both block edges and a loaded state, and neither
// may be reported back to the host. The empty log is stricter than the empty list: the processor
// must not even call into it.
TEST(OutputChanges, StayEmpty) {
    auto p = startSettled(48000);
    host::ParameterChanges in({{gainId, 0, 0.7}, {biasId, 12, 0.3}}), out;
    std::vector<float> samples(64);
    ASSERT_EQ(p->process(blockA.data(), samples.data(), 64, in.changes(), out.changes()), kResultOk);
    ASSERT_EQ(loadState(*p, 3.0f, 1.0f), kResultOk);
    ASSERT_EQ(p->process(blockA.data(), samples.data(), 64, in.changes(), out.changes()), kResultOk);
    EXPECT_EQ(out.queueCount(), 0u);
    EXPECT_EQ(out.log().text(), "");
}

// --- Loaded state and the block's own changes ---------------------------------------

TEST(LoadedState, ReachesTheEngineAtTheNextBlock) {
    auto loaded = startSettled(48000);
    ASSERT_EQ(loadState(*loaded, 2.0f, 0.5f), kResultOk);
    EXPECT_EQ(savedState(*loaded), (StateValues{2.0f, 0.5f})) << "waits in the shared values";
    const TwoBlocks out = twoBlocks(*loaded, {});
    auto automated = startSettled(48000);
    EXPECT_TRUE(bitsEqual(twoBlocks(*automated, {{gainId, 0, gainNormalized(2.0)}, {biasId, 0, biasNormalized(0.5)}}).first,
                          out.first));
}

TEST(LoadedState, TheBlocksOwnChangesAtOffsetZeroOverrideIt) {
    auto loaded = startSettled(48000);
    ASSERT_EQ(loadState(*loaded, 2.0f, 0.5f), kResultOk);
    const TwoBlocks out = twoBlocks(*loaded, {{gainId, 0, 1.0}});
    EXPECT_EQ(savedState(*loaded), (StateValues{10.0f, 0.5f})) << describe(savedState(*loaded));
    auto automated = startSettled(48000);
    EXPECT_TRUE(bitsEqual(twoBlocks(*automated, {{gainId, 0, 1.0}, {biasId, 0, biasNormalized(0.5)}}).first, out.first));
}

// Switching the processor off and on resets the engine from its own targets, and these learn of a
// loaded state only at a block edge. So the engine restarts on gain 1.0 and glides to 10.0 once
// blocks arrive.
TEST(LoadedState, AnActivationBeforeTheFirstBlockResetsFromTheOldTargets) {
    auto loaded = startSettled(48000);
    ASSERT_EQ(loadState(*loaded, 10.0f, 0.0f), kResultOk);
    ASSERT_EQ(loaded->setActive(false), kResultOk);
    ASSERT_EQ(loaded->setActive(true), kResultOk);
    const TwoBlocks out = twoBlocks(*loaded, {});
    // A glide from the old gain to the loaded one, not a processor settled on it.
    auto gliding = startSettled(48000);
    EXPECT_TRUE(bitsEqual(twoBlocks(*gliding, {{gainId, 0, 1.0}}).second, out.second));
    auto settled = startSettled(48000, 1.0, 0.5);
    EXPECT_FALSE(bitsEqual(twoBlocks(*settled, {}).second, out.second));
}

// Both processors first take gain 0.9, so the load arrives with the engine already heading for
// 9.01. From there the loaded values must act exactly like points at offset 0 of the next block.
TEST(LoadedState, AutomationBeforeTheLoadIsOverwrittenByIt) {
    auto loaded = startSettled(48000), automated = startSettled(48000);
    std::vector<float> out(64), expected(64);
    host::ParameterChanges before({{gainId, 0, 0.9}});
    ASSERT_EQ(loaded->process(blockA.data(), out.data(), 64, before.changes()), kResultOk);
    ASSERT_EQ(automated->process(blockA.data(), expected.data(), 64, before.changes()), kResultOk);
    ASSERT_EQ(loadState(*loaded, 3.0f, -1.0f), kResultOk);
    host::ParameterChanges asLoaded({{gainId, 0, gainNormalized(3.0)}, {biasId, 0, biasNormalized(-1.0)}});
    ASSERT_EQ(loaded->process(blockB.data(), out.data(), 64), kResultOk);
    ASSERT_EQ(automated->process(blockB.data(), expected.data(), 64, asLoaded.changes()), kResultOk);
    EXPECT_TRUE(bitsEqual(expected, out));
    EXPECT_EQ(savedState(*loaded), (StateValues{3.0f, -1.0f}));
}

// --- A busy lock --------------------------------------------------------------------

// Holds the processor's parameter lock the way a state call on another
// thread does: the lock byte is at its documented place in the record that
// the IComponent pointer points to.
class HeldLock {
public:
    // With asAStateCall the release also clears parametersSynced, which asks for the
    // reconciliation; with only, the lock is freed and the flag stays as it was.
    enum class Release { asAStateCall, only };
    explicit HeldLock(host::Processor& p, Release release = Release::asAStateCall)
        : plugin_(reinterpret_cast<Plugin*>(p.component().get())), release_(release) {
        // The exchange returns the previous value, so 0 proves that the lock was free until now.
        EXPECT_EQ(__atomic_exchange_n(&plugin_->parameterLock, 1, __ATOMIC_SEQ_CST), 0);
    }
    // Every holder other than the audio thread leaves the values to be
    // reconciled at the next block edge.
    ~HeldLock() {
        // The flag is cleared while the lock is still held. In the other order a block could take
        // the free lock, find the old flag and miss the change.
        if (release_ == Release::asAStateCall) plugin_->parametersSynced = 0;
        __atomic_exchange_n(&plugin_->parameterLock, 0, __ATOMIC_SEQ_CST);
    }

private:
    // Borrowed, not owned: the processor must outlive this object, since the destructor writes
    // through the pointer.
    Plugin* plugin_;
    Release release_;
};

// The lock is held by the very thread that calls process, so the call has to give up on a busy
// lock; waiting would hang the test. The second block brings no points, so gain 10.0 can only come
// from the value kept during the first.
TEST(BusyLock, AutomationReachesTheEngineAtTheFirstEdgeAfterTheRelease) {
    auto p = startSettled(48000);
    TwoBlocks out;
    {
        HeldLock lock(*p);
        std::vector<float> first(64);
        host::ParameterChanges changes({{gainId, 0, 1.0}});
        ASSERT_EQ(p->process(blockA.data(), first.data(), 64, changes.changes()), kResultOk);
        out.first = first;
    }
    std::vector<float> second(64);
    ASSERT_EQ(p->process(blockB.data(), second.data(), 64), kResultOk);
    EXPECT_TRUE(bitsEqual(unchanged().first, out.first)) << "the engine must not follow while the lock is busy";
    auto meant = startSettled(48000);
    EXPECT_TRUE(bitsEqual(twoBlocks(*meant, {}, {{gainId, 0, 1.0}}).second, second));
    EXPECT_EQ(savedState(*p), (StateValues{10.0f, 0.0f}));
}

TEST(BusyLock, ASaveBetweenBlocksMakesTheAudioThreadReconcile) {
    // The lock was busy for reasons of its own; the save that follows is
    // what must send the audio thread's changes on.
    auto p = startSettled(48000);
    {
        HeldLock lock(*p, HeldLock::Release::only);
        std::vector<float> first(64);
        host::ParameterChanges changes({{gainId, 0, 1.0}});
        ASSERT_EQ(p->process(blockA.data(), first.data(), 64, changes.changes()), kResultOk);
    }
    host::MemoryStream stream;
    // This save runs after the lock is free and before the next block. It still writes gain 1.0,
    // and it must set off the reconciliation itself, because HeldLock was told to leave the flag
    // alone.
    ASSERT_EQ(p->component().getState(stream.stream()), kResultOk);
    EXPECT_EQ(stream.bytes(), stateBytes(1.0f, 0.0f)) << "the save sees the values from before the busy block";
    std::vector<float> second(64);
    ASSERT_EQ(p->process(blockB.data(), second.data(), 64), kResultOk);
    auto meant = startSettled(48000);
    EXPECT_TRUE(bitsEqual(twoBlocks(*meant, {}, {{gainId, 0, 1.0}}).second, second));
}

}  // namespace
}  // namespace processor
