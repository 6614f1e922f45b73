// The factory's description of itself and of its two classes, in the three
// record forms, and the rule by which it writes into the host's records.

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/text.h"
#include "tests/foundation/factory_test.h"
#include "tests/foundation/identifiers.h"
#include "tests/support/variants.h"

namespace foundation {
namespace {

// The tests fill a record with a known byte before the factory sees it, so bytes it wrote can be
// told from bytes it left alone. The plain FactoryTest cases cover the factory's own record, the
// class count and null arguments, while the two parameterized suites put a class row or a refused
// index through the three class record forms. expectAscii and expectWholeUtf16 hold the two
// writing rules those records follow. The byte is nonzero, so leftover fill cannot pass for a
// terminator or for zero padding.
constexpr unsigned char fill = 0xAA;

// Record must be plain data, because its bytes are overwritten directly without regard to its
// members.
template <class Record> Record prefilled() {
    Record record;
    std::memset(&record, fill, sizeof record);
    return record;
}

// Compares raw bytes rather than fields, so a single changed byte anywhere gives false. It means
// something only for a record that came from prefilled.
template <class Record> bool untouched(const Record& record) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        if (bytes[i] != fill) return false;
    return true;
}

// An 8-bit field holds the text and one zero; the caller's bytes after it
// are left as they were.
template <size_t N>
void expectAscii(const char (&field)[N], const std::string& text, const char* what) {
    // The helper's own line is the same for every field, so the trace adds which field failed.
    SCOPED_TRACE(what);
    // The terminator needs a place too, so a text of N characters is refused here, before
    // field[text.size()] is read. A failed ASSERT leaves only this helper, and the calling test
    // goes on with its next check.
    ASSERT_LT(text.size(), N);
    EXPECT_EQ(std::string(field, text.size()), text);
    EXPECT_EQ(field[text.size()], 0);
    // Works only on a prefilled record, since a zeroed tail would fail. For "Tennor" the zero is
    // at index 6 and fill is expected from index 7 on.
    for (size_t i = text.size() + 1; i < N; ++i)
        ASSERT_EQ(static_cast<unsigned char>(field[i]), fill) << "byte " << i << " after the terminator was written";
}

// A UTF-16 field copied as a whole array: the text, then zeros to the end.
template <size_t N>
void expectWholeUtf16(const char16 (&field)[N], const std::u16string& text, const char* what) {
    SCOPED_TRACE(what);
    // The text may be at most N units long. At exactly N the loop below has nothing to check, so
    // no terminator is asked for.
    EXPECT_EQ(std::u16string(field, text.size()), text);
    for (size_t i = text.size(); i < N; ++i) ASSERT_EQ(field[i], 0) << "unit " << i;
}

TEST_F(FactoryTest, FactoryInfoNamesTheVendorAndDeclaresUnicodeOnly) {
    PFactoryInfo info = prefilled<PFactoryInfo>();
    // After a refused call the fields would still hold fill, so the test stops before reading them
    // as text.
    ASSERT_EQ(factory_.getFactoryInfo(&info), kResultOk);
    expectAscii(info.vendor, "Tennor", "vendor");
    // No exact url or email is fixed here. The text read from the record is handed back to
    // expectAscii, which then adds the check of the terminator and the untouched tail.
    const std::string url = host::fieldText(info.url), email = host::fieldText(info.email);
    EXPECT_FALSE(url.empty());
    EXPECT_NE(email.find('@'), std::string::npos) << email;
    expectAscii(info.url, url, "url");
    expectAscii(info.email, email, "email");
    // Compares the whole value, so an additional flag bit fails as well.
    EXPECT_EQ(info.flags, kFactoryUnicode);
}

// The other suites lean on this count: indices 0 and 1 have rows in classCases, and 2 is the first
// index that must be refused.
TEST_F(FactoryTest, CountsTwoClasses) { EXPECT_EQ(factory_.countClasses(), 2); }

// Each class of each module: the mono module's and the stereo module's
// factories have the same shape, with their own identifiers and names.
struct ClassCase {
    const test_support::ModuleVariant* variant;
    int32_t index;
    std::string cidHex;
    const char* category;
    const char* name;
    uint32_t classFlags;
    const char* subCategories;
};

void PrintTo(const ClassCase& c, std::ostream* out) { *out << c.variant->name << " class " << c.index; }

std::vector<ClassCase> classCases() {
    std::vector<ClassCase> cases;
    for (const test_support::ModuleVariant& v : test_support::moduleVariants) {
        cases.push_back({&v, 0, host::identifierHex(v.processorClass), "Audio Module Class", v.processorName,
                         kDistributable, "Fx|Distortion"});
        cases.push_back({&v, 1, host::identifierHex(v.controllerClass), "Component Controller Class",
                         v.controllerName, 0, ""});
    }
    return cases;
}

// The table's mono identifiers are the published ones, and the stereo
// module's are its own.
TEST(VariantTable, NamesThePublishedMonoIdentifiersAndNewStereoOnes) {
    EXPECT_EQ(host::identifierHex(test_support::monoVariant().processorClass), processorClassHex);
    EXPECT_EQ(host::identifierHex(test_support::monoVariant().controllerClass), controllerClassHex);
    const std::string stereo[] = {host::identifierHex(test_support::stereoVariant().processorClass),
                                  host::identifierHex(test_support::stereoVariant().controllerClass)};
    for (const std::string& id : stereo) {
        EXPECT_NE(id, processorClassHex);
        EXPECT_NE(id, controllerClassHex);
    }
    EXPECT_NE(stereo[0], stereo[1]);
}

// What all three forms of a class description share: the class ID, the
// cardinality and the category.
template <class Info> void expectIdentity(const Info& info, const ClassCase& c) {
    EXPECT_EQ(host::identifierHex(info.cid), c.cidHex);
    EXPECT_EQ(info.cardinality, kManyInstances);
    // Looks for fill after the text, so callers must pass a record made by prefilled.
    expectAscii(info.category, c.category, "category");
}

class ClassDescriptionTest : public FactoryTest, public ::testing::WithParamInterface<ClassCase> {
protected:
    std::string bundle() const override { return GetParam().variant->bundle(); }
};

TEST_P(ClassDescriptionTest, PClassInfoHoldsIdentityCardinalityCategoryAndName) {
    const ClassCase& c = GetParam();
    PClassInfo info = prefilled<PClassInfo>();
    ASSERT_EQ(factory_.getClassInfo(c.index, &info), kResultOk);
    expectIdentity(info, c);
    expectAscii(info.name, c.name, "name");
}

TEST_P(ClassDescriptionTest, PClassInfo2HoldsAllNineFields) {
    const ClassCase& c = GetParam();
    PClassInfo2 info = prefilled<PClassInfo2>();
    ASSERT_EQ(factory_.getClassInfo2(c.index, &info), kResultOk);
    expectIdentity(info, c);
    expectAscii(info.name, c.name, "name");
    EXPECT_EQ(info.classFlags, c.classFlags);
    expectAscii(info.subCategories, c.subCategories, "subCategories");
    // The class leaves its vendor empty although the factory's record names one. Here expectAscii
    // wants a zero at byte 0 and fill from byte 1 on.
    expectAscii(info.vendor, "", "vendor");
    expectAscii(info.version, "1.3.0.1", "version");
    expectAscii(info.sdkVersion, "VST 3.7.12 | Sextant", "sdkVersion");
}

TEST_P(ClassDescriptionTest, PClassInfoWHoldsAllNineFieldsWithWholeUtf16Arrays) {
    const ClassCase& c = GetParam();
    PClassInfoW info = prefilled<PClassInfoW>();
    ASSERT_EQ(factory_.getClassInfoUnicode(c.index, &info), kResultOk);
    expectIdentity(info, c);
    expectWholeUtf16(info.name, host::utf16(c.name), "name");
    EXPECT_EQ(info.classFlags, c.classFlags);
    // This field stays 8-bit even in the UTF-16 record, so the rule of one zero and an untouched
    // tail applies to it.
    expectAscii(info.subCategories, c.subCategories, "subCategories");
    // The empty vendor is one zero unit; the rest of the field is the caller's.
    EXPECT_EQ(info.vendor[0], 0);
    // Two fill bytes read as one 16-bit unit give 0xAAAA in either byte order.
    for (size_t i = 1; i < 64; ++i) ASSERT_EQ(info.vendor[i], 0xAAAA) << "vendor unit " << i;
    expectWholeUtf16(info.version, u"1.3.0.1", "version");
    // Without the generator tag that PClassInfo2 carries.
    expectWholeUtf16(info.sdkVersion, u"VST 3.7.12", "sdkVersion");
}

TEST_P(ClassDescriptionTest, AllThreeFormsNameTheSameClass) {
    const ClassCase& c = GetParam();
    // Zeroed instead of prefilled, because only IDs and names are compared and no tail is checked.
    PClassInfo info{};
    PClassInfo2 info2{};
    PClassInfoW infoW{};
    ASSERT_EQ(factory_.getClassInfo(c.index, &info), kResultOk);
    ASSERT_EQ(factory_.getClassInfo2(c.index, &info2), kResultOk);
    ASSERT_EQ(factory_.getClassInfoUnicode(c.index, &infoW), kResultOk);
    EXPECT_EQ(std::memcmp(info.cid, info2.cid, 16), 0);
    EXPECT_EQ(std::memcmp(info.cid, infoW.cid, 16), 0);
    // The names differ in encoding, so the UTF-16 one is brought to UTF-8 before the comparison.
    EXPECT_EQ(host::fieldText(info.name), host::utf8(infoW.name));
}

INSTANTIATE_TEST_SUITE_P(Classes, ClassDescriptionTest, ::testing::ValuesIn(classCases()), [](const auto& info) {
    return std::string(info.param.variant->name) + "_class" + std::to_string(info.param.index);
});

// Both IDs are read back from the factory at indices 0 and 1, so this checks what it reports, not
// the constants in identifiers.h.
TEST_F(FactoryTest, TheTwoClassIdsDiffer) {
    EXPECT_NE(host::identifierHex(processorClass()), host::identifierHex(controllerClass()));
}

// Indices the factory has no class for: each record form is refused and
// left byte for byte as the caller filled it.
class ClassIndexRefusalTest : public FactoryTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ClassIndexRefusalTest, EveryRecordFormIsRefusedAndLeftUntouched) {
    const int32_t index = GetParam();
    PClassInfo info = prefilled<PClassInfo>();
    PClassInfo2 info2 = prefilled<PClassInfo2>();
    PClassInfoW infoW = prefilled<PClassInfoW>();
    EXPECT_EQ(factory_.getClassInfo(index, &info), kInvalidArgument);
    EXPECT_EQ(factory_.getClassInfo2(index, &info2), kInvalidArgument);
    EXPECT_EQ(factory_.getClassInfoUnicode(index, &infoW), kInvalidArgument);
    EXPECT_TRUE(untouched(info));
    EXPECT_TRUE(untouched(info2));
    EXPECT_TRUE(untouched(infoW));
}

// 2 is the first index past the two classes, and the last two values are the ends of the int32_t
// range.
INSTANTIATE_TEST_SUITE_P(Indices, ClassIndexRefusalTest, ::testing::Values(2, -1, 3, INT32_MIN, INT32_MAX),
                         [](const auto& info) {
                             const int32_t i = info.param;
                             // A test name cannot contain a minus sign, so -1 becomes "minus1".
                             // The value is widened first because negating INT32_MIN overflows
                             // int32_t; in 64 bits it gives "minus2147483648".
                             return i < 0 ? "minus" + std::to_string(-static_cast<int64_t>(i)) : std::to_string(i);
                         });

TEST_F(FactoryTest, NullRecordsAreRefusedAsInvalidArguments) {
    EXPECT_EQ(factory_.getFactoryInfo(nullptr), kInvalidArgument);
    // Both indices are valid, which leaves the null record as the only reason to refuse.
    for (const int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(factory_.getClassInfo(index, nullptr), kInvalidArgument);
        EXPECT_EQ(factory_.getClassInfo2(index, nullptr), kInvalidArgument);
        EXPECT_EQ(factory_.getClassInfoUnicode(index, nullptr), kInvalidArgument);
    }
}

}  // namespace
}  // namespace foundation
