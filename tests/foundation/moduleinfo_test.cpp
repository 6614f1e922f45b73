// Each bundle's Contents/Resources/moduleinfo.json, which hosts read instead
// of loading the binary, must say what its factory says, with exactly the
// keys hosts accept: the mono module's and the stereo module's.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/json.h"
#include "host/text.h"
#include "tests/foundation/factory_test.h"
#include "tests/support/bundle_path.h"
#include "tests/support/variants.h"

namespace foundation {
namespace {

using Keys = std::vector<std::string>;

// Takes a copy, so the caller's list keeps its order. Comparing two sorted vectors ignores the
// order of the keys but, unlike comparing sets, still notices a name listed twice.
Keys sorted(Keys keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Runs once per module variant. The same bundle() path leads to the JSON file and overrides the
// fixture's choice of module, so the text and the factory compared with it belong together.
class ModuleInfoTest : public FactoryTest, public ::testing::WithParamInterface<test_support::ModuleVariant> {
protected:
    std::string bundle() const override { return GetParam().bundle(); }

    // A failed assertion here ends the set-up, and googletest then skips the test body, so the
    // tests can rely on info_ being a parsed object.
    void SetUp() override {
        FactoryTest::SetUp();
        const std::filesystem::path file = std::filesystem::path(bundle()) / "Contents" / "Resources" / "moduleinfo.json";
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << "no " << file.string();
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::optional<host::JsonValue> parsed = host::parseJson(text.str(), &error);
        ASSERT_TRUE(parsed) << file.string() << ": " << error;
        info_ = std::move(*parsed);
        ASSERT_EQ(info_.kind, host::JsonValue::Kind::object);
    }

    // The reference points into `object`, so it lasts only as long as that does. A missing key is
    // recorded as a failure and answered with an empty value, static so that the reference stays
    // valid; the test then goes on and reports its other mismatches too.
    const host::JsonValue& member(const host::JsonValue& object, const char* key) {
        const host::JsonValue* value = object.find(key);
        static const host::JsonValue missing;
        EXPECT_NE(value, nullptr) << "no key \"" << key << "\"";
        return value ? *value : missing;
    }
    std::string text(const host::JsonValue& object, const char* key) {
        const host::JsonValue& value = member(object, key);
        EXPECT_EQ(value.kind, host::JsonValue::Kind::string) << key;
        return value.string;
    }

    host::JsonValue info_;
};

TEST_P(ModuleInfoTest, HasExactlyTheKeysHostsAccept) {
    EXPECT_EQ(sorted(info_.keys()), sorted({"Name", "Version", "Factory Info", "Compatibility", "Classes"}));
    const host::JsonValue& factory = member(info_, "Factory Info");
    EXPECT_EQ(sorted(factory.keys()), sorted({"Vendor", "URL", "E-Mail", "Flags"}));
    EXPECT_EQ(sorted(member(factory, "Flags").keys()),
              sorted({"Unicode", "Classes Discardable", "Component Non Discardable"}));
    // An empty list would pass this loop; the count is held against the factory's in
    // EveryClassEqualsItsUnicodeDescription.
    for (const host::JsonValue& c : member(info_, "Classes").array)
        EXPECT_EQ(sorted(c.keys()), sorted({"CID", "Category", "Name", "Vendor", "Version", "SDKVersion",
                                            "Sub Categories", "Class Flags", "Cardinality"}));
}

TEST_P(ModuleInfoTest, NamesTheModuleAndItsVersion) {
    EXPECT_EQ(text(info_, "Name"), GetParam().bundleName);
    PClassInfoW first{};
    ASSERT_EQ(factory_.getClassInfoUnicode(0, &first), kResultOk);
    // The module's version is held against that of class 0; the per-class versions are compared
    // further down.
    EXPECT_EQ(text(info_, "Version"), host::utf8(first.version));
    const host::JsonValue& compatibility = member(info_, "Compatibility");
    EXPECT_EQ(compatibility.kind, host::JsonValue::Kind::array);
    EXPECT_TRUE(compatibility.array.empty());
}

TEST_P(ModuleInfoTest, FactoryInfoEqualsWhatTheFactoryAnswers) {
    PFactoryInfo info{};
    ASSERT_EQ(factory_.getFactoryInfo(&info), kResultOk);
    const host::JsonValue& factory = member(info_, "Factory Info");
    EXPECT_EQ(text(factory, "Vendor"), host::fieldText(info.vendor));
    EXPECT_EQ(text(factory, "URL"), host::fieldText(info.url));
    EXPECT_EQ(text(factory, "E-Mail"), host::fieldText(info.email));
    const host::JsonValue& flags = member(factory, "Flags");
    // Flags of 17, for example, are 16 + 1 and would require true, true and false in this order.
    // Bits outside these three are not compared.
    const struct {
        const char* key;
        int32_t bit;
    } bits[] = {{"Unicode", 16}, {"Classes Discardable", 1}, {"Component Non Discardable", 8}};
    for (const auto& [key, bit] : bits) {
        const host::JsonValue& flag = member(flags, key);
        EXPECT_EQ(flag.kind, host::JsonValue::Kind::boolean) << key;
        EXPECT_EQ(flag.boolean, (info.flags & bit) != 0) << key;
    }
}

TEST_P(ModuleInfoTest, EveryClassEqualsItsUnicodeDescription) {
    const host::JsonValue& classes = member(info_, "Classes");
    ASSERT_EQ(classes.kind, host::JsonValue::Kind::array);
    // Must be fatal: the loop indexes the array by the factory's class numbers, and a shorter list
    // would be read past its end. It also fixes the order, entry k describing class k.
    ASSERT_EQ(static_cast<int32_t>(classes.array.size()), factory_.countClasses());
    for (int32_t index = 0; index < factory_.countClasses(); ++index) {
        SCOPED_TRACE("class " + std::to_string(index));
        PClassInfoW info{};
        ASSERT_EQ(factory_.getClassInfoUnicode(index, &info), kResultOk);
        const host::JsonValue& c = classes.array[static_cast<size_t>(index)];
        EXPECT_EQ(text(c, "CID"), host::identifierHex(info.cid));
        EXPECT_EQ(text(c, "Category"), host::fieldText(info.category));
        EXPECT_EQ(text(c, "Name"), host::utf8(info.name));
        EXPECT_EQ(text(c, "Vendor"), host::utf8(info.vendor));
        EXPECT_EQ(text(c, "Version"), host::utf8(info.version));
        // The Unicode record's text is the one without the generator tag, so the file must leave
        // the tag out as well.
        EXPECT_EQ(text(c, "SDKVersion"), host::utf8(info.sdkVersion));
        const host::JsonValue& parts = member(c, "Sub Categories");
        ASSERT_EQ(parts.kind, host::JsonValue::Kind::array);
        // Rebuilds the factory's single string: "Fx" and "Distortion" become "Fx|Distortion", and
        // an empty list becomes "", as for the controller class.
        std::string joined;
        for (const host::JsonValue& part : parts.array) {
            EXPECT_EQ(part.kind, host::JsonValue::Kind::string);
            // The join alone would miss an empty leading part: "" followed by "Fx" also gives
            // "Fx", because the separator is added only once `joined` holds text.
            EXPECT_FALSE(part.string.empty());
            joined += (joined.empty() ? "" : "|") + part.string;
        }
        EXPECT_EQ(joined, host::fieldText(info.subCategories));
        // JSON numbers are held as doubles, which represent every 32-bit integer exactly, so plain
        // equality needs no tolerance.
        EXPECT_EQ(member(c, "Class Flags").number, static_cast<double>(info.classFlags));
        EXPECT_EQ(member(c, "Cardinality").number, static_cast<double>(info.cardinality));
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleInfoTest, ::testing::ValuesIn(test_support::moduleVariants),
                         test_support::variantName<::testing::TestParamInfo<test_support::ModuleVariant>>);

}  // namespace
}  // namespace foundation
