// The CoreFoundation stand-in keeps CoreFoundation's rules: who owns what
// and when it is freed, the compiler's constant strings as keys beside made
// ones, lossy number conversions, and a loud end for what it lacks.

#include "host/macho/core_foundation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/macho/audio_toolbox.h"
#include "host/macho/image_layout.h"

namespace {

using host::macho::liveCoreFoundationObjects;
using host::macho::stringText;

// Returns a string the caller owns: each test that makes one must release it, or TearDown finds
// one object too many.
CFStringRef make(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

// A constant string as clang lays it out in __cfstring.
CFConstantStringRecord constant8(const char* text) {
    // The length is strlen's byte count, without the NUL. The record only points at `text`, so the
    // text has to outlive it, which string literals do.
    return {__CFConstantStringClassReference, kCFConstantString8Bit, 0, text, CFIndex(strlen(text))};
}
// The reference is the record's own address, so the record must outlive every use of it. A
// temporary passed as asString(constant8(...)) lasts until the end of the full expression, long
// enough for the call it is an argument of.
CFStringRef asString(const CFConstantStringRecord& record) { return reinterpret_cast<CFStringRef>(&record); }

// Every test leaves as many objects alive as it found.
class CoreFoundation : public testing::Test {
protected:
    // Counted from here rather than from zero, so objects alive before the test do not count
    // against it.
    void SetUp() override { before = liveCoreFoundationObjects(); }
    // A higher count means a reference was never given back, a lower one that the test released
    // something it did not own.
    void TearDown() override { EXPECT_EQ(liveCoreFoundationObjects(), before) << "objects leaked or freed twice"; }
    long before = 0;
};

TEST_F(CoreFoundation, ADictionaryRetainsItsKeysAndValuesAndReleasesThemWithItself) {
    // These callbacks make the dictionary retain what it stores and compare keys by content. With
    // null callbacks it would hold bare pointers, and the lookup through `other` below would miss.
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFStringRef key = make("data");
    const UInt8 bytes[] = {1, 2, 3};
    CFDataRef value = CFDataCreate(nullptr, bytes, 3);
    CFDictionarySetValue(dictionary, key, value);
    // One reference from creating the key and one from the dictionary.
    EXPECT_EQ(CFGetRetainCount(key), 2);
    EXPECT_EQ(CFGetRetainCount(value), 2);
    CFRelease(key);
    CFRelease(value);
    // Held only by the dictionary now, and still there.
    CFStringRef other = make("data");
    // `other` is a second object with the same text as `key`, so finding the value shows that keys
    // match by content, not by address.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, other), value);
    EXPECT_EQ(CFGetRetainCount(value), 1) << "Get hands out a borrowed value";
    // Replacing a value releases the old one.
    const SInt32 five = 5;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &five);
    CFDictionarySetValue(dictionary, other, number);
    CFRelease(number);
    EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
    // The sum also shows that setting an existing key keeps the key object already stored: had
    // `other` taken its place, `key` would have been freed and the count would be `before` + 3.
    EXPECT_EQ(liveCoreFoundationObjects(), before + 4);  // dictionary, key, other, number; the data is gone
    CFRelease(other);
    // The last reference to the dictionary takes `key` and `number` with it, which brings the
    // count back to `before`.
    CFRelease(dictionary);
}

TEST_F(CoreFoundation, ConstantStringsAreKeysLikeMadeOnesAndLiveForEver) {
    static const char16_t wide[] = u"Gr\u00fc\u00dfe";
    const CFConstantStringRecord narrow = constant8("version");
    // The length counts UTF-16 units without the terminator: 5 here, although the same text takes
    // 7 bytes in UTF-8.
    const CFConstantStringRecord utf16 = {__CFConstantStringClassReference, kCFConstantStringUTF16, 0, wide, 5};
    // Over these three calls a made string would go from 1 to 2 and down to 0 and be gone, yet
    // this record still serves as a key below.
    CFRetain(asString(narrow));
    CFRelease(asString(narrow));
    CFRelease(asString(narrow));  // never freed, so never too often
    EXPECT_EQ(CFGetTypeID(asString(utf16)), CFStringGetTypeID());
    EXPECT_EQ(CFStringGetLength(asString(utf16)), 5);
    EXPECT_EQ(stringText(asString(utf16)), "Gr\u00fc\u00dfe");

    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // Key and value are both records in this stack frame, so the dictionary has to be released
    // before the test returns.
    CFDictionarySetValue(dictionary, asString(narrow), asString(utf16));
    CFStringRef key = make("version");
    // The stored key is a constant and the one asked for is made, so both kinds must hash and
    // compare alike.
    EXPECT_EQ(CFDictionaryGetValue(dictionary, key), asString(utf16));
    EXPECT_TRUE(CFDictionaryContainsKey(dictionary, asString(constant8("version"))));
    // One character short of the stored key: a comparison that stopped at the end of the shorter
    // text would take it for a match.
    EXPECT_FALSE(CFDictionaryContainsKey(dictionary, asString(constant8("versio"))));
    CFRelease(key);
    CFRelease(dictionary);
    // What CFSTR calls when the compiler makes no constants: one string per text.
    EXPECT_EQ(__CFStringMakeConstantString("name"), __CFStringMakeConstantString("name"));
    // Neither call's string is released here, and TearDown still expects the count unchanged.
    EXPECT_EQ(stringText(__CFStringMakeConstantString("name")), "name");
}

TEST_F(CoreFoundation, StringsDecodeAndEncodeOnlyWhatTheEncodingHolds) {
    struct Case {
        const char* text;
        CFStringEncoding encoding;
        bool valid;
        CFIndex length;  // in UTF-16 units
    };
    // Bytes and units differ where the text is not ASCII: the third row has 5 bytes and 3 units,
    // the fourth 4 bytes and 2 units. In rows that are not valid the length is never compared.
    const Case cases[] = {
        {"Gain", kCFStringEncodingUTF8, true, 4},
        {"", kCFStringEncodingASCII, true, 0},
        {"\xc3\xa9t\xc3\xa9", kCFStringEncodingUTF8, true, 3},
        {"\xf0\x9f\x8e\xb8", kCFStringEncodingUTF8, true, 2},  // one character, a surrogate pair
        {"\xc3\xa9", kCFStringEncodingASCII, false, 0},
        {"\xc3", kCFStringEncodingUTF8, false, 0},              // cut short
        {"\xc0\xaf", kCFStringEncodingUTF8, false, 0},          // overlong
        {"\xed\xa0\x80", kCFStringEncodingUTF8, false, 0},      // a surrogate
        {"Bias", kCFStringEncodingMacRoman, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CFStringRef string = CFStringCreateWithCString(nullptr, c.text, c.encoding);
        ASSERT_EQ(string != nullptr, c.valid);
        // A refused text ends here, with nothing to measure or release.
        if (!string) continue;
        EXPECT_EQ(CFStringGetLength(string), c.length);
        char buffer[16];
        const CFIndex needed = CFIndex(strlen(c.text)) + 1;
        // Read back as UTF-8 whatever encoding the row was made from. The valid ASCII and MacRoman
        // rows hold ASCII characters only, so their bytes come back unchanged too.
        EXPECT_TRUE(CFStringGetCString(string, buffer, needed, kCFStringEncodingUTF8));
        EXPECT_STREQ(buffer, c.text);
        // "Gain" needs 5 bytes, so 4 must be refused. For the empty text this passes a size of 0,
        // which must fail as well.
        EXPECT_FALSE(CFStringGetCString(string, buffer, needed - 1, kCFStringEncodingUTF8)) << "no room for the NUL";
        // The maximum leaves out the NUL, hence `needed - 1`. For the third row the bound computed
        // from 3 units must be at least 5.
        EXPECT_LE(needed - 1, CFStringGetMaximumSizeForEncoding(c.length, kCFStringEncodingUTF8));
        EXPECT_EQ(CFStringGetCStringPtr(string, kCFStringEncodingUTF8), nullptr);
        CFRelease(string);
    }
    CFStringRef accented = make("\xc3\xa9");
    char buffer[8] = "x";
    // Eight bytes would be room enough, so it is the encoding that fails: ASCII has no such
    // character.
    EXPECT_FALSE(CFStringGetCString(accented, buffer, sizeof buffer, kCFStringEncodingASCII));
    CFRelease(accented);
}

TEST_F(CoreFoundation, NumbersConvertAndSayWhenTheyLose) {
    struct Case {
        const char* name;
        CFNumberType from;
        // Inputs and results of every type travel as double, which holds each integer and each
        // float in the table exactly.
        double value;
        CFNumberType to;
        double expected;
        bool exact;
    };
    // A lossy conversion still gives a value: out of range goes to the nearest limit (300 becomes
    // 127), a fraction is cut off (2.75 becomes 2) and NaN becomes 0. 16777217 is 2^24 + 1, the
    // first whole number a float cannot hold, so it rounds to 16777216.
    const Case cases[] = {
        {"int to int", kCFNumberSInt32Type, 0x61756678, kCFNumberSInt32Type, 0x61756678, true},
        {"int to wider", kCFNumberSInt16Type, -3, kCFNumberSInt64Type, -3, true},
        {"int out of range", kCFNumberSInt32Type, 300, kCFNumberSInt8Type, 127, false},
        {"whole double to int", kCFNumberFloat64Type, 42, kCFNumberSInt32Type, 42, true},
        {"fraction to int", kCFNumberFloat64Type, 2.75, kCFNumberSInt32Type, 2, false},
        {"NaN to int", kCFNumberFloat64Type, NAN, kCFNumberSInt32Type, 0, false},
        {"double to float", kCFNumberFloat64Type, 0.5, kCFNumberFloat32Type, 0.5, true},
        {"double to float, rounded", kCFNumberFloat64Type, 0.1, kCFNumberFloat32Type, double(0.1f), false},
        {"float to double", kCFNumberFloat32Type, 0.1f, kCFNumberFloat64Type, double(0.1f), true},
        {"int to float, rounded", kCFNumberSInt32Type, 16777217, kCFNumberFloat32Type, 16777216, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        union {
            int8_t i8;
            int16_t i16;
            int32_t i32;
            int64_t i64;
            float f;
            double d;
        } in{}, out{};
        // Only the source types the table uses have a case, and the rest count as Float64. A row
        // with a new source type needs its own case here, and one with a new target type its own
        // branch below.
        switch (c.from) {
        case kCFNumberSInt16Type: in.i16 = int16_t(c.value); break;
        case kCFNumberSInt32Type: in.i32 = int32_t(c.value); break;
        case kCFNumberFloat32Type: in.f = float(c.value); break;
        default: in.d = c.value;
        }
        CFNumberRef number = CFNumberCreate(nullptr, c.from, &in);
        // The return value tells whether the conversion was exact. The number is stored either
        // way, so `out` is checked for the lossy rows too.
        EXPECT_EQ(bool(CFNumberGetValue(number, c.to, &out)), c.exact);
        const double got = c.to == kCFNumberSInt8Type    ? out.i8
                           : c.to == kCFNumberSInt32Type ? out.i32
                           : c.to == kCFNumberSInt64Type ? double(out.i64)
                           : c.to == kCFNumberFloat32Type ? out.f
                                                          : out.d;
        EXPECT_EQ(got, c.expected);
        CFRelease(number);
    }
}

TEST_F(CoreFoundation, DataIsCopiedAndGrowsOnlyWhenMutable) {
    UInt8 bytes[] = {9, 8, 7, 6};
    CFDataRef copy = CFDataCreate(nullptr, bytes, 4);
    // Changing the source after the call shows that the data holds its own bytes: its first one
    // stays 9.
    bytes[0] = 0;
    EXPECT_EQ(CFDataGetLength(copy), 4);
    EXPECT_EQ(CFDataGetBytePtr(copy)[0], 9);
    CFMutableDataRef grown = CFDataCreateMutable(nullptr, 0);
    CFDataAppendBytes(grown, bytes, 2);
    CFDataAppendBytes(grown, bytes + 2, 2);
    EXPECT_EQ(CFDataGetLength(grown), 4);
    // `bytes` now starts with 0, so both sides hold 0, 8, 7, 6, joined from the two appends in
    // order.
    EXPECT_EQ(std::memcmp(CFDataGetBytePtr(grown), bytes, 4), 0);
    // Mutable and immutable data share one type ID.
    EXPECT_EQ(CFGetTypeID(grown), CFDataGetTypeID());
    CFRelease(copy);
    CFRelease(grown);
}

TEST_F(CoreFoundation, ArraysHoldPlainPointersOrRetainedObjectsAsTheirCallbacksSay) {
    AUPreset presets[2] = {{0, nullptr}, {1, nullptr}};
    const void* plain[] = {&presets[0], &presets[1]};
    // Null callbacks make the array keep the pointers as they are. The presets are plain records
    // without a retain count, so they must not be retained or released, and they have to outlive
    // the array.
    CFArrayRef records = CFArrayCreate(nullptr, plain, 2, nullptr);
    EXPECT_EQ(CFArrayGetCount(records), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(records, 1), &presets[1]);
    CFRelease(records);

    CFStringRef name = make("Warm");
    CFMutableArrayRef names = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(names, name);
    EXPECT_EQ(CFGetRetainCount(name), 2);
    CFRelease(names);
    // The array gave back the one reference it took, and the test's own is left.
    EXPECT_EQ(CFGetRetainCount(name), 1);
    CFRelease(name);
}

// What CoreFoundation would crash on, and what the stand-in lacks, ends the
// process with the function's name.
TEST(CoreFoundationDeath, MisuseAndWhatIsNotProvidedEndTheProcessLoudly) {
    // Forked, not started again: under qemu the program cannot exec itself.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The statement runs in a forked child, so the string it makes never exists in this process.
    // The first release frees it and the second has to recognise a dead object.
    EXPECT_DEATH(
        {
            CFStringRef s = make("x");
            CFRelease(s);
            CFRelease(s);
        },
        "CFRelease: not a live CoreFoundation object");
    EXPECT_DEATH(CFRetain(nullptr), "CFRetain: called with a null object");
    int allocator = 0;
    EXPECT_DEATH(CFDataCreate(reinterpret_cast<CFAllocatorRef>(&allocator), nullptr, 0),
                 "CFDataCreate: only the default");
    EXPECT_DEATH(CFStringCreateWithCString(nullptr, "x", 0x0100 /* UTF-16 */), "encoding 256 is not provided");
    EXPECT_DEATH(CFStringCreateWithCString(nullptr, "\xa5", kCFStringEncodingMacRoman), "MacRoman beyond ASCII");
    EXPECT_DEATH(CFArrayGetValueAtIndex(CFArrayCreate(nullptr, nullptr, 0, nullptr), 0), "index 0 out of range");
    // The cast gets a string past the C++ types, so the object's own type has to be checked at run
    // time, and the message names the type found.
    EXPECT_DEATH(CFDataGetLength(reinterpret_cast<CFDataRef>(make("x"))), "CFDataGetLength: an object of type 7");
    // The value pointer is good, which leaves the type number as the only thing to object to.
    EXPECT_DEATH(CFNumberCreate(nullptr, 15, &allocator), "number type 15 does not exist");
    EXPECT_DEATH(AudioUnitRender(reinterpret_cast<AudioUnit>(&allocator), nullptr, nullptr, 0, 1, nullptr),
                 "AudioUnitRender: not the handle of a unit the host runs");
}

// Two-level binding: a symbol comes from the library the image linked it
// against, never from another that happens to have it.
TEST(StandInLibraries, AnswerOnlyTheirOwnSymbols) {
    using namespace host::macho;
    EXPECT_EQ(findImport(kCoreFoundationLibrary, "_CFRetain"), reinterpret_cast<void*>(&CFRetain));
    // The function exists, but under another library, and only the pair of library and symbol
    // counts.
    EXPECT_EQ(findImport(kSystemLibrary, "_CFRetain"), nullptr);
    EXPECT_EQ(findImport(kCoreFoundationLibrary, "_malloc"), nullptr);
    EXPECT_EQ(findImport(kAudioToolboxLibrary, "_AudioUnitRender"), reinterpret_cast<void*>(&AudioUnitRender));
    EXPECT_EQ(findImport("/System/Library/Frameworks/AudioUnit.framework/Versions/A/AudioUnit", "_AudioUnitRender"),
              nullptr);
    // Provided to the host, but not offered to a unit whose stub lacks it.
    EXPECT_EQ(findImport(kCoreFoundationLibrary, "_CFArrayGetCount"), nullptr);
    // Asks by symbol alone, with no library to match.
    EXPECT_EQ(findAnyImport("_AudioUnitGetProperty"), reinterpret_cast<void*>(&AudioUnitGetProperty));
}

}  // namespace
