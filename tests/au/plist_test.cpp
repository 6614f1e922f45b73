// The host's property-list reader: what an Info.plist holds, read back as
// values, and a malformed document refused with the place it breaks.

#include "host/au/plist.h"

#include <gtest/gtest.h>

namespace {

// One document carries a nested dictionary, arrays, text with entities, an integer, a real, a
// boolean and a self-closed string. The checks walk from the root dictionary through the component
// array to its one entry, so a value lost at an outer level stops the test before the inner ones
// are read.
TEST(Plist, ReadsTheValuesAnInfoPlistHolds) {
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleExecutable</key><string>emberdrive</string>
  <key>AudioComponents</key>
  <array>
    <dict>
      <key>name</key><string>Tennor: A &amp; B &lt;x&gt;</string>
      <key>version</key><integer>66304</integer>
      <key>gain</key><real>-2.5</real>
      <key>sandboxSafe</key><true/>
      <key>tags</key><array><string>Effects</string><string>Distortion</string></array>
      <key>empty</key><string/>
    </dict>
  </array>
</dict>
</plist>
)";
    std::string error;
    const std::optional<host::PlistValue> plist = host::parsePlist(text, &error);
    // The optional is empty on failure, and the parser's own message is then printed with the
    // assertion.
    ASSERT_TRUE(plist) << error;
    ASSERT_EQ(plist->kind, host::PlistValue::Kind::dict);
    ASSERT_TRUE(plist->findString("CFBundleExecutable"));
    EXPECT_EQ(*plist->findString("CFBundleExecutable"), "emberdrive");
    const host::PlistValue* components = plist->find("AudioComponents");
    // Kind and size are asserted together because the next line indexes the array; an empty one
    // has to end the test here.
    ASSERT_TRUE(components && components->kind == host::PlistValue::Kind::array && components->array.size() == 1);
    const host::PlistValue& entry = components->array[0];
    // The entities come back decoded: &amp; as an ampersand, &lt;x&gt; as an x in angle brackets.
    EXPECT_EQ(*entry.findString("name"), "Tennor: A & B <x>");
    EXPECT_EQ(entry.find("version")->integer, 66304);
    // -2.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(entry.find("gain")->real, -2.5);
    EXPECT_TRUE(entry.find("sandboxSafe")->boolean);
    ASSERT_EQ(entry.find("tags")->array.size(), 2u);
    EXPECT_EQ(entry.find("tags")->array[1].string, "Distortion");
    EXPECT_EQ(*entry.findString("empty"), "");
    // The key exists but holds an integer, and findString answers null for that, just as find does
    // below for a key that is absent.
    EXPECT_EQ(entry.findString("version"), nullptr) << "an integer is no string";
    EXPECT_EQ(entry.find("missing"), nullptr);
}

// Each row holds one broken document and a fragment of the message expected for it. Matching a
// fragment leaves the rest of the wording free to change.
TEST(Plist, RefusesMalformedDocumentsSayingWhere) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"no plist", "<dict></dict>", "no <plist>"},
        {"unclosed string", "<plist><string>abc</plist>", "not closed"},
        {"markup in a string", "<plist><string>a<b/>c</string></plist>", "not closed, or holds markup"},
        {"a key without a value", "<plist><dict><key>a</key></dict></plist>", "a value was expected"},
        {"a value without a key", "<plist><dict><string>a</string></dict></plist>", "a <key> was expected"},
        {"not a number", "<plist><integer>12a</integer></plist>", "does not hold a number"},
        {"an unknown element", "<plist><color>red</color></plist>", "unknown element <color>"},
        {"an unknown entity", "<plist><string>&nbsp;</string></plist>", "not closed, or holds markup"},
        {"text after the end", "<plist><true/></plist>junk", "text after </plist>"},
        {"two values", "<plist><true/><false/></plist>", "no </plist> after the value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(host::parsePlist(c.text, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // rfind with position 0 can match only at the start of the text, so this requires the
        // message to begin with "byte ", where the offset is given.
        EXPECT_EQ(error.rfind("byte ", 0), 0u) << error;
    }
}

}  // namespace
