// The factory as an object: one static record that answers the three
// factory interfaces, counts nothing and keeps no host context.

#include "host/host_application.h"

#include <string>
#include "host/ref.h"
#include "tests/foundation/factory_test.h"
#include "tests/foundation/identifiers.h"

namespace foundation {
namespace {

// These tests treat the factory as a bare interface pointer and check which interfaces it answers,
// what its reference calls return and what it does with a host context. Each FactoryQueryCase
// pairs an ID with whether the factory should answer it, and FactoryQueryTest runs one query per
// row. The remaining tests are single FactoryTest cases, each on a freshly loaded module.
struct FactoryQueryCase {
    NamedId asked;
    bool answered;
};

void PrintTo(const FactoryQueryCase& c, std::ostream* out) { *out << c.asked.name; }

// The last row is an interface the factory does answer, but with the first eight bytes of its ID
// rearranged. A factory that accepted both byte layouts would fail it.
const FactoryQueryCase factoryQueryCases[] = {
    {named("FUnknown", Steinberg_FUnknown_iid), true},
    {named("IPluginFactory", Steinberg_IPluginFactory_iid), true},
    {named("IPluginFactory2", Steinberg_IPluginFactory2_iid), true},
    {named("IPluginFactory3", Steinberg_IPluginFactory3_iid), true},
    {named("IPluginBase", Steinberg_IPluginBase_iid), false},
    {named("IComponent", Steinberg_Vst_IComponent_iid), false},
    {named("IEditController", Steinberg_Vst_IEditController_iid), false},
    {named("IBStream", Steinberg_IBStream_iid), false},
    {named("IPluginFactory3OtherLayout", otherLayout(Steinberg_IPluginFactory3_iid)), false},
};

class FactoryQueryTest : public FactoryTest, public ::testing::WithParamInterface<FactoryQueryCase> {};

TEST_P(FactoryQueryTest, AnswersTheFactoryInterfacesWithItselfAndNothingElse) {
    const FactoryQueryCase& c = GetParam();
    IPluginFactory3* factory = factory_.get();
    void* answer = &answer;  // anything but null, to see that null is written
    const tresult result = host::queryInterface(factory, c.asked.id, &answer);
    if (c.answered) {
        EXPECT_EQ(result, kResultOk);
        // Whichever of its interfaces is asked for, the answer is the same address, so no separate
        // object per interface is allowed.
        EXPECT_EQ(answer, factory);
    } else {
        EXPECT_EQ(result, kNoInterface);
        EXPECT_EQ(answer, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, FactoryQueryTest, ::testing::ValuesIn(factoryQueryCases),
                         [](const auto& info) { return std::string(info.param.asked.name); });

TEST_F(FactoryTest, QueryWithNullArgumentsIsRefused) {
    void* answer = &answer;
    // Calls through the function table itself in order to hand over a null ID pointer.
    EXPECT_EQ(factory_.get()->vtbl->queryInterface(factory_.get(), nullptr, &answer), kInvalidArgument);
    // Here the caller's pointer is left alone, unlike in a query for an unknown interface, which
    // writes null.
    EXPECT_EQ(answer, &answer);
    EXPECT_EQ(host::queryInterface(factory_.get(), Steinberg_FUnknown_iid, nullptr), kInvalidArgument);
}

TEST_F(FactoryTest, CountsNoReferencesAndStaysUsable) {
    IPluginFactory3* factory = factory_.get();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(host::addRef(factory), 1u);
    // Twice as many releases as the addRef calls above. An object that counted would drop below
    // its starting count, while this one must keep answering 1 and still create a component
    // afterwards.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(host::release(factory), 1u);
    EXPECT_EQ(factory_.countClasses(), 2);
    // Starts as a failure code, so the expected success must have been written by create.
    tresult result = kResultFalse;
    host::Ref<IComponent> component = factory_.create<IComponent>(processorClass(), &result);
    EXPECT_EQ(result, kResultOk);
    EXPECT_TRUE(component);
}

TEST_F(FactoryTest, GetPluginFactoryAnswersTheSameObjectEachTime) {
    EXPECT_EQ(module_->getPluginFactory(), module_->getPluginFactory());
    // The fixture got its factory earlier, so this also compares across separate requests.
    EXPECT_EQ(module_->getPluginFactory(), factory_.get());
}

TEST_F(FactoryTest, SetHostContextIsNotImplementedAndKeepsNothing) {
    host::HostApplication application;
    EXPECT_EQ(factory_.setHostContext(application.context()), kNotImplemented);
    EXPECT_EQ(factory_.setHostContext(nullptr), kNotImplemented);
    // A kept context would show as a second reference, and the empty log below shows that the
    // factory made no recorded call on it either.
    EXPECT_EQ(application.refCount(), 1);
    EXPECT_TRUE(application.log().calls().empty()) << application.log().text();
}

}  // namespace
}  // namespace foundation
