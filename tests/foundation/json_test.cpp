// The host library's JSON reader, which the moduleinfo check relies on to
// see exactly what a host would see.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/json.h"

namespace foundation {
namespace {

// Short texts go through host::parseJson to see which are accepted, and then one parsed object is
// examined in detail. The JsonCase rows drive JsonReaderTest, which looks only at validity and the
// error text. The single test after it covers key order, duplicate keys and decoded values.
struct JsonCase {
    const char* name;
    const char* text;
    bool valid;
};

void PrintTo(const JsonCase& c, std::ostream* out) { *out << c.name; }

// In the raw strings an escape reaches the parser as a backslash and a letter. The
// ControlCharacterInString row is an ordinary literal, so its JSON string contains a real line
// feed, which JSON forbids.
const JsonCase jsonCases[] = {
    {"Object", R"({"a": 1, "b": [true, false, null], "c": "x"})", true},
    {"EmptyContainers", R"({"a": {}, "b": []})", true},
    {"Escapes", R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])", true},
    {"Numbers", "[0, -1, 2.5, 1e3, -0.25E-2]", true},
    {"TrailingComma", R"({"a": 1,})", false},
    {"MissingColon", R"({"a" 1})", false},
    {"Unterminated", R"({"a": "x)", false},
    {"TextAfterDocument", "{} {}", false},
    {"BareWord", "[abc]", false},
    {"LeadingDot", "[.5]", false},
    {"ControlCharacterInString", "[\"a\nb\"]", false},
    {"Empty", "", false},
};

class JsonReaderTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonReaderTest, AcceptsJsonAndRefusesTheRest) {
    std::string error;
    const bool parsed = host::parseJson(GetParam().text, &error).has_value();
    EXPECT_EQ(parsed, GetParam().valid) << error;
    // The error text must be empty exactly when the text is valid, so a refusal without a message
    // fails too.
    EXPECT_EQ(error.empty(), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonReaderTest, ::testing::ValuesIn(jsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, KeepsKeysInOrderWithDuplicatesAndDecodesValues) {
    // Passes null for the error text, so a successful parse must work without a place to report
    // to.
    const auto value = host::parseJson(R"({"b": "\u00e9\ud83d\ude00", "a": -2.5e1, "b": true})", nullptr);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->keys(), (std::vector<std::string>{"b", "a", "b"}));
    // With a duplicate key, find gives the first entry, the string and not the later true. The
    // surrogate pair d83d de00 becomes one character, U+1F600, whose UTF-8 form is the last four
    // bytes here.
    EXPECT_EQ(value->find("b")->string, "\xC3\xA9\xF0\x9F\x98\x80");
    // -2.5e1 is -25, which a double holds exactly, so plain equality is enough.
    EXPECT_EQ(value->find("a")->number, -25.0);
    EXPECT_EQ(value->find("missing"), nullptr);
}

}  // namespace
}  // namespace foundation
