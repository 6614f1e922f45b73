// The host's parameter-change list: queues built from points, and the
// faults a processor's intake must survive.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "host/parameter_changes.h"
#include "host/ref.h"

namespace foundation {
namespace {

constexpr ParamID gain = 0x686af6ff, bias = 0x03b15d59;

class ParameterChangesTest : public ::testing::Test {
protected:
    // The first ID comes back after the second one, so grouping is put to the test: queue 0 holds
    // gain with points (0, 0.5) and (10, 1.0), queue 1 holds bias with the single point (3, 0.25).
    ParameterChangesTest() : changes_({{gain, 0, 0.5}, {bias, 3, 0.25}, {gain, 10, 1.0}}) {}

    // The helpers below call through the interface's function table, as a processor would, and
    // pass the object itself as the first argument.
    IParameterChanges* changes() { return changes_.changes(); }
    int32_t count() { return changes()->vtbl->getParameterCount(changes()); }
    IParamValueQueue* queue(int32_t index) { return changes()->vtbl->getParameterData(changes(), index); }

    host::ParameterChanges changes_;
};

TEST_F(ParameterChangesTest, GroupsPointsIntoOneQueuePerIdInFirstAppearanceOrder) {
    ASSERT_EQ(count(), 2);
    IParamValueQueue* first = queue(0);
    IParamValueQueue* second = queue(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->vtbl->getParameterId(first), gain);
    EXPECT_EQ(second->vtbl->getParameterId(second), bias);
    ASSERT_EQ(first->vtbl->getPointCount(first), 2);
    // Start values that no point in the list has, so a call that answers ok without writing is
    // noticed.
    int32_t offset = -1;
    ParamValue value = -1;
    ASSERT_EQ(first->vtbl->getPoint(first, 1, &offset, &value), kResultOk);
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(value, 1.0);
    ASSERT_EQ(second->vtbl->getPoint(second, 0, &offset, &value), kResultOk);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(value, 0.25);
}

// One index to ask of the gain queue, which has two points, so only 0 and 1 are valid.
struct PointCase {
    const char* name;
    int32_t index;
};

void PrintTo(const PointCase& c, std::ostream* out) { *out << c.name; }

class PointIndexTest : public ParameterChangesTest, public ::testing::WithParamInterface<PointCase> {};

// Both variables start at -1 and must still be -1 afterwards: a refused call may not leave half an
// answer behind.
TEST_P(PointIndexTest, OutOfRangePointsAreRefusedWithoutWriting) {
    IParamValueQueue* q = queue(0);
    int32_t offset = -1;
    ParamValue value = -1;
    EXPECT_EQ(q->vtbl->getPoint(q, GetParam().index, &offset, &value), kInvalidArgument);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(value, -1);
}

// "Count" is the first index past the end, where an off-by-one in the range check would show.
INSTANTIATE_TEST_SUITE_P(Indices, PointIndexTest,
                         ::testing::Values(PointCase{"Minus1", -1}, PointCase{"Count", 2}, PointCase{"Large", 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list has two queues, so 2 is the first index past the last.
TEST_F(ParameterChangesTest, OutOfRangeQueuesAreNull) {
    EXPECT_EQ(queue(-1), nullptr);
    EXPECT_EQ(queue(2), nullptr);
}

// Each fault overrides one answer and leaves the rest alone: the list claims 5 queues though it
// has 2, queue 0 is reported as null although it exists, and queue 1 claims -3 points and refuses
// to hand out the one it has.
TEST_F(ParameterChangesTest, FaultsMakeGetPointFailQueuesNullAndCountsLie) {
    changes_.queue(1).getPointFailure = kResultFalse;
    changes_.queue(1).pointCountAnswer = -3;
    changes_.nullQueues = {0};
    changes_.parameterCountAnswer = 5;
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(queue(0), nullptr);
    IParamValueQueue* q = queue(1);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->vtbl->getPointCount(q), -3);
    int32_t offset = -1;
    ParamValue value = -1;
    EXPECT_EQ(q->vtbl->getPoint(q, 0, &offset, &value), kResultFalse);
    EXPECT_EQ(offset, -1);
}

// The list and each queue keep separate logs in call order. Calls that take an index are recorded
// with it, and queue 0, which nobody asked for, has an empty log.
TEST_F(ParameterChangesTest, RecordsTheCallsOfEachObject) {
    count();
    IParamValueQueue* q = queue(1);
    int32_t offset = 0;
    ParamValue value = 0;
    q->vtbl->getParameterId(q);
    q->vtbl->getPointCount(q);
    q->vtbl->getPoint(q, 0, &offset, &value);
    EXPECT_EQ(changes_.log().text(), "getParameterCount getParameterData(1)");
    EXPECT_EQ(changes_.queue(1).log().text(), "getParameterId getPointCount getPoint(0)");
    EXPECT_TRUE(changes_.queue(0).log().calls().empty());
}

// Starts from an empty list, as a host hands one over for output. The first ID added gets index 0,
// and so does the first point in its queue.
TEST(ParameterChangesOutput, AddParameterDataAndAddPointCollectChanges) {
    host::ParameterChanges output;
    IParameterChanges* changes = output.changes();
    int32_t index = -1;
    IParamValueQueue* q = changes->vtbl->addParameterData(changes, &bias, &index);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(index, 0);
    int32_t pointIndex = -1;
    EXPECT_EQ(q->vtbl->addPoint(q, 7, 0.75, &pointIndex), kResultOk);
    EXPECT_EQ(pointIndex, 0);
    // Asking again for the same ID gives the same queue.
    EXPECT_EQ(changes->vtbl->addParameterData(changes, &bias, &index), q);
    ASSERT_EQ(output.points().size(), 1u);
    EXPECT_EQ(output.points()[0].id, bias);
    EXPECT_EQ(output.points()[0].offset, 7);
    EXPECT_EQ(output.points()[0].value, 0.75);
}

// The list and its queues each start with a count of 1 and count separately: raising queue 0 to 2
// leaves queue 1 and the list at 1. The added references are given back before the fixture is
// destroyed.
TEST_F(ParameterChangesTest, CountsReferencesOfTheListAndOfEachQueue) {
    host::addRef(changes());
    EXPECT_EQ(changes_.refCount(), 2);
    host::release(changes());
    IParamValueQueue* q = queue(0);
    host::addRef(q);
    EXPECT_EQ(changes_.queue(0).refCount(), 2);
    EXPECT_EQ(changes_.queue(1).refCount(), 1);
    EXPECT_EQ(changes_.refCount(), 1);
    host::release(q);
}

}  // namespace
}  // namespace foundation
