// The host's component handler and host application: reference counts a
// controller test reads, and the calls they record.

#include <gtest/gtest.h>

#include "host/component_handler.h"
#include "host/host_application.h"
#include "host/ref.h"
#include "host/text.h"

namespace foundation {
namespace {

class ComponentHandlerTest : public ::testing::Test {
protected:
    IComponentHandler* handler() { return handler_.handler(); }
    host::ComponentHandler handler_;
};

// The handler is a member of the fixture, so its count can fall to zero and below while the object
// stays usable. It starts at 1.
TEST_F(ComponentHandlerTest, CountsEveryAddRefAndReleaseAndFreesNothing) {
    EXPECT_EQ(handler_.refCount(), 1);
    EXPECT_EQ(host::addRef(handler()), 2u);
    EXPECT_EQ(host::addRef(handler()), 3u);
    EXPECT_EQ(host::release(handler()), 2u);
    EXPECT_EQ(host::release(handler()), 1u);
    EXPECT_EQ(host::release(handler()), 0u);
    EXPECT_EQ(handler_.refCount(), 0);
    // The returned count is ignored here; the signed refCount shows the surplus as -1.
    host::release(handler());
    EXPECT_EQ(handler_.refCount(), -1) << "a release too many must show";
}

// The log joins the calls with single spaces in the order they were made, with the parameter ID in
// hex.
TEST_F(ComponentHandlerTest, RecordsEdits) {
    handler()->vtbl->beginEdit(handler(), 0x686af6ff);
    handler()->vtbl->performEdit(handler(), 0x686af6ff, 0.5);
    handler()->vtbl->endEdit(handler(), 0x686af6ff);
    handler()->vtbl->restartComponent(handler(), 1);
    EXPECT_EQ(handler_.log().text(),
              "beginEdit(0x686af6ff) performEdit(0x686af6ff,0.5) endEdit(0x686af6ff) restartComponent(1)");
}

TEST_F(ComponentHandlerTest, AnswersFUnknownAndIComponentHandlerOnly) {
    EXPECT_TRUE(host::query<FUnknown>(handler()));
    // The reference from the query above ended with its statement, so this one raises the count
    // from 1 to 2.
    host::Ref<IComponentHandler> again = host::query<IComponentHandler>(handler());
    EXPECT_EQ(again.get(), handler());
    EXPECT_EQ(handler_.refCount(), 2);
    again.reset();
    EXPECT_FALSE(host::query<IBStream>(handler()));
    // Back at 1: the reset gave its reference back and the refused query took none.
    EXPECT_EQ(handler_.refCount(), 1);
}

class HostApplicationTest : public ::testing::Test {
protected:
    IHostApplication* application() { return application_.application(); }
    host::HostApplication application_;
};

TEST_F(HostApplicationTest, NamesItselfAndLeavesTheRestOfTheBufferAlone) {
    char16 name[128];
    // The fill pattern shows how far getName writes. The name has 20 units, so unit 20 is the
    // terminator and unit 21 must keep the pattern.
    for (char16& unit : name) unit = 0xAAAA;
    ASSERT_EQ(application()->vtbl->getName(application(), name), kResultOk);
    EXPECT_EQ(host::utf8(name), "emberdrive test host");
    EXPECT_EQ(name[20], 0);
    EXPECT_EQ(name[21], 0xAAAA);
}

TEST_F(HostApplicationTest, CreatesNoHostObjects) {
    unsigned char cid[16] = {}, iid[16] = {};
    // Starts as its own address, which is not null, so the null below must have been written by
    // the call.
    void* object = &object;
    EXPECT_EQ(application()->vtbl->createInstance(application(), cid, iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

TEST_F(HostApplicationTest, IsTheContextAndCountsReferences) {
    EXPECT_EQ(static_cast<void*>(application_.context()), static_cast<void*>(application()));
    host::Ref<IHostApplication> again = host::query<IHostApplication>(application_.context());
    EXPECT_EQ(again.get(), application());
    EXPECT_EQ(application_.refCount(), 2);
    // Only the query is logged, although the reference count rose too.
    EXPECT_EQ(application_.log().text(), "queryInterface");
}

}  // namespace
}  // namespace foundation
