// queryInterface on the processor and the controller: the same answer
// through every interface of an object, a counted reference on success,
// null and an unchanged count otherwise.

#include "host/ref.h"
#include "tests/foundation/object_test.h"

#include <string>
#include <vector>

namespace foundation {
namespace {

// One query: which object, through which of its interfaces, for which identifier, and what has to
// come back.
struct QueryCase {
    const ObjectKind* kind;
    size_t via;       // the interface the query goes through
    NamedId asked;
    int answer;       // the interface index expected; -1: refused
};

void PrintTo(const QueryCase& c, std::ostream* out) {
    *out << c.kind->name << " via " << c.kind->interfaces[c.via].name << " asks " << c.asked.name;
}

// Builds the full product: 16 identifiers asked through the processor's 3 and the controller's 2
// interfaces make 80 cases. The expected answer depends on the object and the identifier but not
// on via, which is the rule under test.
std::vector<QueryCase> queryCases() {
    // Contains identifiers that neither object answers, and the byte order variants from
    // otherLayout, so that refusals are covered as well. The variants carry names of their own and
    // so match no entry of the interface lists.
    const NamedId everything[] = {
        named("FUnknown", Steinberg_FUnknown_iid),
        named("IPluginBase", Steinberg_IPluginBase_iid),
        named("IComponent", Steinberg_Vst_IComponent_iid),
        named("IAudioProcessor", Steinberg_Vst_IAudioProcessor_iid),
        named("IProcessContextRequirements", Steinberg_Vst_IProcessContextRequirements_iid),
        named("IEditController", Steinberg_Vst_IEditController_iid),
        named("IMidiMapping", Steinberg_Vst_IMidiMapping_iid),
        named("IPluginFactory", Steinberg_IPluginFactory_iid),
        named("IPluginFactory2", Steinberg_IPluginFactory2_iid),
        named("IPluginFactory3", Steinberg_IPluginFactory3_iid),
        named("IConnectionPoint", Steinberg_Vst_IConnectionPoint_iid),
        named("IPlugView", Steinberg_IPlugView_iid),
        named("IBStream", Steinberg_IBStream_iid),
        named("IComponentOtherLayout", otherLayout(Steinberg_Vst_IComponent_iid)),
        named("IEditControllerOtherLayout", otherLayout(Steinberg_Vst_IEditController_iid)),
        named("IMidiMappingOtherLayout", otherLayout(Steinberg_Vst_IMidiMapping_iid)),
    };
    std::vector<QueryCase> cases;
    for (const ObjectKind* kind : objectKinds) {
        for (size_t via = 0; via < kind->interfaces.size(); ++via) {
            for (const NamedId& asked : everything) {
                const std::string name = asked.name;
                int answer = -1;
                // FUnknown and IPluginBase are the main interface's bases.
                if (name == "FUnknown" || name == "IPluginBase") answer = 0;
                // An interface's position in the list is the expected answer. IMidiMapping gives 1
                // when the controller is asked, but stays at -1 for the processor.
                for (size_t k = 0; k < kind->interfaces.size(); ++k)
                    if (name == kind->interfaces[k].name) answer = static_cast<int>(k);
                cases.push_back({kind, via, asked, answer});
            }
        }
    }
    return cases;
}

class QueryTest : public ObjectTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTest, AnswersByTheRecordLayout) {
    const QueryCase& c = GetParam();
    FUnknown* main = create(*c.kind);
    ASSERT_NE(main, nullptr);
    FUnknown* via = interfaceAt(main, c.via);

    // The variable starts by pointing at itself, which is neither null nor an interface, so the
    // null expected after a refusal must have been written by the call.
    void* answer = &answer;
    const tresult result = host::queryInterface(via, c.asked.id, &answer);
    if (c.answer < 0) {
        EXPECT_EQ(result, kNoInterface);
        EXPECT_EQ(answer, nullptr);
        EXPECT_EQ(countOf(main), 1u);
    } else {
        EXPECT_EQ(result, kResultOk);
        // The exact address is checked: with 8-byte pointers, interface 2 of the processor lies 16
        // bytes after the main one.
        EXPECT_EQ(answer, interfaceAt(main, static_cast<size_t>(c.answer)));
        // One reference from create and one from the query. The second is given back through via,
        // not through the answer, which works because the object has a single count; the release
        // of main below then reaches 0.
        EXPECT_EQ(countOf(main), 2u);
        host::release(via);
    }
    EXPECT_EQ(host::release(main), 0u);
}

// GoogleTest needs a unique name for each case, made only of letters, digits and underscores, so
// the parts are joined without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, QueryTest, ::testing::ValuesIn(queryCases()), [](const auto& info) {
    const QueryCase& c = info.param;
    return std::string(c.kind->name) + "Via" + c.kind->interfaces[c.via].name + "Asks" + c.asked.name;
});

class QueryArgumentsTest : public ObjectTest, public ::testing::WithParamInterface<const ObjectKind*> {};

TEST_P(QueryArgumentsTest, NullIdentifierOrOutPointerIsRefusedWithoutCounting) {
    const ObjectKind& kind = *GetParam();
    FUnknown* main = create(kind);
    ASSERT_NE(main, nullptr);
    for (size_t k = 0; k < kind.interfaces.size(); ++k) {
        SCOPED_TRACE(kind.interfaces[k].name);
        FUnknown* via = interfaceAt(main, k);
        void* answer = &answer;
        // Called through the table directly, because the identifier itself has to be a null
        // pointer here.
        EXPECT_EQ(via->vtbl->queryInterface(via, nullptr, &answer), kInvalidArgument);
        // With a null identifier the out pointer keeps its old value, unlike the refusal of an
        // unknown identifier, which sets it to null.
        EXPECT_EQ(answer, &answer);
        EXPECT_EQ(host::queryInterface(via, Steinberg_FUnknown_iid, nullptr), kInvalidArgument);
    }
    // Checked once after the loop: a reference counted by any of the refused calls would still
    // show here.
    EXPECT_EQ(countOf(main), 1u);
    EXPECT_EQ(host::release(main), 0u);
}

INSTANTIATE_TEST_SUITE_P(Objects, QueryArgumentsTest, ::testing::ValuesIn(objectKinds),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace foundation
