// Creating objects: which class answers which interface at creation, what a
// refusal writes, and how the argument pointers are checked.

#include <cstring>
#include <string>

#include "host/ref.h"
#include "host/text.h"
#include "tests/foundation/factory_test.h"
#include "tests/foundation/identifiers.h"

namespace foundation {
namespace {

enum class Class { processor, controller };

// One request to the factory: the class to create, the interface to ask for, and where the answer
// must point.
struct CreateCase {
    const char* name;
    Class cls;
    Tuid iid;
    int interfaceIndex;  // which table field the answer points at; -1: refused
};

void PrintTo(const CreateCase& c, std::ostream* out) { *out << c.name; }

// Interfaces answered with index 0 share the first table field; the processor's two further
// interfaces have fields of their own. The refused rows ask for interfaces of the other class, for
// ones neither class offers here, and for the right ID in the other byte layout.
const CreateCase createCases[] = {
    {"ProcessorAsFUnknown", Class::processor, Steinberg_FUnknown_iid, 0},
    {"ProcessorAsIPluginBase", Class::processor, Steinberg_IPluginBase_iid, 0},
    {"ProcessorAsIComponent", Class::processor, Steinberg_Vst_IComponent_iid, 0},
    {"ProcessorAsIAudioProcessor", Class::processor, Steinberg_Vst_IAudioProcessor_iid, 1},
    {"ProcessorAsIProcessContextRequirements", Class::processor, Steinberg_Vst_IProcessContextRequirements_iid, 2},
    {"ProcessorAsIEditController", Class::processor, Steinberg_Vst_IEditController_iid, -1},
    {"ProcessorAsIMidiMapping", Class::processor, Steinberg_Vst_IMidiMapping_iid, -1},
    {"ProcessorAsIPluginFactory", Class::processor, Steinberg_IPluginFactory_iid, -1},
    {"ProcessorAsIConnectionPoint", Class::processor, Steinberg_Vst_IConnectionPoint_iid, -1},
    {"ProcessorAsIComponentOtherLayout", Class::processor, otherLayout(Steinberg_Vst_IComponent_iid), -1},
    {"ControllerAsFUnknown", Class::controller, Steinberg_FUnknown_iid, 0},
    {"ControllerAsIPluginBase", Class::controller, Steinberg_IPluginBase_iid, 0},
    {"ControllerAsIEditController", Class::controller, Steinberg_Vst_IEditController_iid, 0},
    {"ControllerAsIMidiMapping", Class::controller, Steinberg_Vst_IMidiMapping_iid, -1},
    {"ControllerAsIComponent", Class::controller, Steinberg_Vst_IComponent_iid, -1},
    {"ControllerAsIAudioProcessor", Class::controller, Steinberg_Vst_IAudioProcessor_iid, -1},
    {"ControllerAsIProcessContextRequirements", Class::controller, Steinberg_Vst_IProcessContextRequirements_iid, -1},
    {"ControllerAsIEditControllerOtherLayout", Class::controller, otherLayout(Steinberg_Vst_IEditController_iid), -1},
};

class CreateTest : public FactoryTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateTest, AnswersTheInterfaceOfAFreshObjectOrRefusesWithoutWriting) {
    const CreateCase& c = GetParam();
    const Tuid cid = c.cls == Class::processor ? processorClass() : controllerClass();
    // Neither null nor the address of a real object, so any write to the out-pointer shows, even a
    // write of null.
    void* const sentinel = reinterpret_cast<void*>(0x5A5A5A5A);
    void* object = sentinel;
    const tresult result = factory_.createInstance(cid.bytes, c.iid.bytes, &object);
    if (c.interfaceIndex < 0) {
        EXPECT_EQ(result, kNoInterface);
        EXPECT_EQ(object, sentinel) << "a refused creation wrote the out-pointer";
        return;
    }
    ASSERT_EQ(result, kResultOk);
    ASSERT_NE(object, sentinel);
    ASSERT_NE(object, nullptr);
    FUnknown* unknown = static_cast<FUnknown*>(object);
    // A fresh object holds exactly the creator's reference.
    EXPECT_EQ(host::addRef(unknown), 2u);
    // Undoes the addRef above, so the creator's single reference is left for the steps below.
    EXPECT_EQ(host::release(unknown), 1u);

    // The interface whose pointer marks the start of the table fields, from which the offset of
    // the answer is measured.
    const Tuid& main = c.cls == Class::processor ? Steinberg_Vst_IComponent_iid : Steinberg_Vst_IEditController_iid;
    void* record = nullptr;
    ASSERT_EQ(host::queryInterface(unknown, main, &record), kResultOk);
    // Index 1 means one pointer further on: with 8-byte pointers, IAudioProcessor lies 8 bytes
    // after IComponent and IProcessContextRequirements 16.
    EXPECT_EQ(static_cast<char*>(object) - static_cast<char*>(record),
              static_cast<ptrdiff_t>(c.interfaceIndex * sizeof(void*)));
    // The query added a second reference to the same object. Releasing through one pointer leaves
    // 1 and through the other 0, which shows that both share one count; neither may be used
    // afterwards.
    EXPECT_EQ(host::release(static_cast<FUnknown*>(record)), 1u);
    EXPECT_EQ(host::release(unknown), 0u);
}

// The row name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Interfaces, CreateTest, ::testing::ValuesIn(createCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Class IDs the factory does not make: null is written and nothing created.
class UnknownClassTest : public FactoryTest, public ::testing::WithParamInterface<NamedId> {};

// Differs from a known class asked for a wrong interface, which leaves the out-pointer untouched:
// here null must be written.
TEST_P(UnknownClassTest, WritesNullAndAnswersNoInterface) {
    const Tuid& cid = GetParam().id;
    // Two of these interfaces are the main ones of the real classes and the third is common to
    // both, so the refusal must come from the class ID.
    for (const Tuid* iid : {&Steinberg_FUnknown_iid, &Steinberg_Vst_IComponent_iid, &Steinberg_Vst_IEditController_iid}) {
        void* object = &object;
        EXPECT_EQ(factory_.createInstance(cid.bytes, iid->bytes, &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
}

// The test below reads rows 3 and 4 by index, so they must keep their places. The last row changes
// only the final byte, 16 to 17, and fails a comparison that stops short of all 16 bytes.
const NamedId unknownClasses[] = {
    named("FUnknownInterfaceId", Steinberg_FUnknown_iid),
    named("IComponentInterfaceId", Steinberg_Vst_IComponent_iid),
    named("AllZero", Tuid{}),
    named("ProcessorOtherLayout", otherLayout(tuid(0x6A3E1D52, 0x9C4B4F07, 0xB1E2A8D3, 0x5F70C916))),
    named("ControllerOtherLayout", otherLayout(tuid(0x2D8F47A1, 0x03C64E9B, 0x8A15F2E4, 0xC7B9604D))),
    named("ProcessorLastByteChanged", tuid(0x6A3E1D52, 0x9C4B4F07, 0xB1E2A8D3, 0x5F70C917)),
};

INSTANTIATE_TEST_SUITE_P(Classes, UnknownClassTest, ::testing::ValuesIn(unknownClasses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FactoryTest, TheOtherLayoutConstantsAreTheClassesLaidOutDifferently) {
    // Guards the table above: its "other layout" rows must really be the
    // product's class IDs, or they would prove nothing.
    EXPECT_EQ(host::identifierHex(otherLayout(otherLayout(processorClass()))), processorClassHex);
    // Applying otherLayout twice gives back the original bytes, so undoing it on the row must
    // yield the real class ID.
    EXPECT_EQ(std::memcmp(otherLayout(unknownClasses[3].id).bytes, processorClass().bytes, 16), 0);
    EXPECT_EQ(std::memcmp(otherLayout(unknownClasses[4].id).bytes, controllerClass().bytes, 16), 0);
}

// Each of the first three calls has exactly one null argument, so that argument alone must cause
// the refusal. The object variable holds its own address and must keep it, unlike with an unknown
// class, where null is written.
TEST_F(FactoryTest, NullArgumentsOfCreateInstanceAreRefusedWithoutWriting) {
    const Tuid cid = processorClass();
    const unsigned char* iid = Steinberg_Vst_IComponent_iid.bytes;
    void* object = &object;
    EXPECT_EQ(factory_.createInstance(nullptr, iid, &object), kInvalidArgument);
    EXPECT_EQ(object, &object);
    EXPECT_EQ(factory_.createInstance(cid.bytes, nullptr, &object), kInvalidArgument);
    EXPECT_EQ(object, &object);
    EXPECT_EQ(factory_.createInstance(cid.bytes, iid, nullptr), kInvalidArgument);
    EXPECT_EQ(factory_.createInstance(nullptr, nullptr, nullptr), kInvalidArgument);
}

// All three references are held at the same time. If one were released before the next creation,
// its address could be reused and the comparison would prove nothing.
TEST_F(FactoryTest, EachCreationMakesANewObject) {
    host::Ref<IComponent> first = factory_.create<IComponent>(processorClass());
    host::Ref<IComponent> second = factory_.create<IComponent>(processorClass());
    host::Ref<IEditController> controller = factory_.create<IEditController>(controllerClass());
    ASSERT_TRUE(first && second && controller);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(static_cast<void*>(first.get()), static_cast<void*>(controller.get()));
}

}  // namespace
}  // namespace foundation
