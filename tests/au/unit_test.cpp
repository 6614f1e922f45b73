// What the unit answers a host, one fixture per host object: the state
// dictionary (ClassInfo), the factory presets, the stream formats and
// rates, the property protocol, the parameters and their texts, and the
// property listeners.
// A refusal changes nothing, and nothing the unit hands over is leaked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "au_support.h"
#include "host/macho/core_foundation.h"

namespace au_tests {
namespace {

using host::macho::liveCoreFoundationObjects;

// The defaulted comparison is exact, float by float. A NaN equals nothing, itself included, so a
// value that was never read cannot pass for an expected one.
struct Values {
    Float32 gain, bias;
    bool operator==(const Values&) const = default;
};

// Both fields start as NaN, so a getter that reports success without writing its value still makes
// the caller's comparison fail.
Values valuesOf(host::AuUnit& unit) {
    Values values{NAN, NAN};
    EXPECT_EQ(unit.getParameter(gainId, kAudioUnitScope_Global, 0, &values.gain), noErr);
    EXPECT_EQ(unit.getParameter(biasId, kAudioUnitScope_Global, 0, &values.bias), noErr);
    return values;
}

// The assertions return from this helper and not from the test that called it. A failed set is
// recorded, and the caller then goes on with whatever values the unit holds.
void setValues(host::AuUnit& unit, Values values) {
    ASSERT_EQ(unit.setParameter(gainId, kAudioUnitScope_Global, 0, values.gain, 0), noErr);
    ASSERT_EQ(unit.setParameter(biasId, kAudioUnitScope_Global, 0, values.bias, 0), noErr);
}

// --- ClassInfo --------------------------------------------------------------

// A unit and a second one to restore into; every test leaves as many CF
// objects alive as it found.
class AuClassInfo : public testing::Test {
protected:
    // The two units are member initializers and so are already open when this count is taken. As
    // TearDown closes both before it compares, the equality also requires that opening a unit
    // leaves no CF object alive which closing it would free.
    void SetUp() override { before = liveCoreFoundationObjects(); }
    void TearDown() override {
        saved.reset();
        target.reset();
        EXPECT_EQ(liveCoreFoundationObjects(), before);
    }

    // Returns the dictionary with the +1 reference that the unit handed over, so the caller has to
    // release it or TearDown finds one object too many. The checks are EXPECTs because a function
    // that returns a value cannot use ASSERT.
    CFMutableDictionaryRef classInfo(host::AuUnit& unit) {
        CFPropertyListRef state = nullptr;
        UInt32 written = 0;
        EXPECT_EQ(unit.get(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state, &written), noErr);
        EXPECT_EQ(written, sizeof state);
        EXPECT_TRUE(state && CFGetTypeID(state) == CFDictionaryGetTypeID());
        return static_cast<CFMutableDictionaryRef>(const_cast<void*>(state));
    }

    // Hands the status back unchecked, so that the tests for accepted and for refused states can
    // share it. The caller keeps its own reference to the state.
    OSStatus restore(CFPropertyListRef state) {
        return target->set(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state);
    }

    long before = 0;
    std::unique_ptr<host::AuUnit> saved = openUnit();
    std::unique_ptr<host::AuUnit> target = openUnit();
};

// Follows one state from unit to unit: values set on the saved one, read out as a dictionary,
// compared byte for byte with the shared state format, then restored into the target. The
// reference counts are checked on both sides of the restore.
TEST_F(AuClassInfo, CarriesTheSharedStateBytesAndRestoresThemIntoAnotherUnit) {
    setValues(*saved, {6.0f, -1.5f});
    CFMutableDictionaryRef state = classInfo(*saved);
    OwnedString data("data");
    // CFDictionaryGetValue lends its result without a retain, so these bytes are not released here
    // and are valid only as long as the dictionary is.
    const auto* bytes = static_cast<CFDataRef>(CFDictionaryGetValue(state, data.ref));
    ASSERT_TRUE(bytes && CFGetTypeID(bytes) == CFDataGetTypeID());
    const std::vector<uint8_t> expected = processor::stateBytes(6.0f, -1.5f);
    EXPECT_EQ(std::vector<uint8_t>(CFDataGetBytePtr(bytes), CFDataGetBytePtr(bytes) + CFDataGetLength(bytes)),
              expected)
        << "the same 8 bytes the VST3 processor saves";
    EXPECT_EQ(CFGetRetainCount(state), 1) << "handed over +1, held by nobody else";

    // Listening starts just before the restore, so the single change expected below has to come
    // from the restore itself.
    ASSERT_EQ(target->listen(kAudioUnitProperty_PresentPreset), noErr);
    EXPECT_EQ(restore(state), noErr);
    EXPECT_EQ(valuesOf(*target), (Values{6.0f, -1.5f}));
    EXPECT_EQ(CFGetRetainCount(state), 1) << "the restored dictionary stays the caller's";
    EXPECT_EQ(target->changes().size(), 1u) << "PresentPreset listeners hear of a restore";
    CFRelease(state);
}

// A state dictionary built here as a host would read one from a file.
CFMutableDictionaryRef builtState(const char* omitted, const char* replaced, CFTypeRef replacement) {
    // The standard CF callbacks make the dictionary retain each key and value put into it. That is
    // why this function can release its own references right after each insertion.
    CFMutableDictionaryRef d =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const std::vector<uint8_t> bytes = processor::stateBytes(2.0f, 1.0f);
    // Four-character codes are unsigned while the CF number is stored as a signed 32-bit integer;
    // the cast keeps the same bits.
    auto number = [](OSType value) {
        const SInt32 bits = SInt32(value);
        return CFNumberCreate(nullptr, kCFNumberSInt32Type, &bits);
    };
    // The values are created here with one reference each, including the one for the entry that
    // will be left out, so the loop below has to release them in either case.
    const std::pair<const char*, CFTypeRef> entries[] = {
        {"version", number(0)},
        {"type", number(kAudioUnitType_Effect)},
        {"subtype", number(auFourCC("Embr"))},
        {"manufacturer", number(auFourCC("Tnnr"))},
        {"name", CFStringCreateWithCString(nullptr, "Untitled", kCFStringEncodingUTF8)},
        {"data", CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()))},
    };
    for (auto [key, value] : entries) {
        OwnedString name(key);
        // The omitted entry is skipped only for the insertion; its value is still released on the
        // next line.
        if (!omitted || std::strcmp(key, omitted) != 0) CFDictionarySetValue(d, name.ref, value);
        CFRelease(value);
    }
    // Setting a key that is present overwrites it, and setting an absent one adds it: "data" is
    // replaced, while "part", which the list above lacks, is added. The replacement's one
    // reference is taken over and released here, so a caller must not use it afterwards.
    if (replaced) {
        OwnedString name(replaced);
        CFDictionarySetValue(d, name.ref, replacement);
        CFRelease(replacement);
    }
    // The dictionary leaves with the reference from its creation, which the caller releases.
    return d;
}

// Each row spoils one entry of a dictionary that is otherwise whole, so a refusal can be put down
// to that entry. The final restore of an unspoiled dictionary proves that the base is good.
TEST_F(AuClassInfo, AMalformedDictionaryIsRefusedWithNothingChanged) {
    struct Case {
        const char* name;
        const char* omitted;
        const char* replaced;
        // A function rather than a finished object: the replacement is made when its row runs, and
        // builtState releases it once. Objects stored in the table itself would need an owner of
        // their own.
        std::function<CFTypeRef()> replacement;
        OSStatus expected;
    };
    auto number = [](SInt32 value) { return CFNumberCreate(nullptr, kCFNumberSInt32Type, &value); };
    auto bytes = [](std::vector<uint8_t> b) { return CFDataCreate(nullptr, b.data(), CFIndex(b.size())); };
    const std::vector<uint8_t> good = processor::stateBytes(2.0f, 1.0f);
    std::vector<uint8_t> nan = good;
    const float notANumber = NAN;
    // Overwrites the last four of the eight bytes with a NaN and leaves the first float valid, so
    // a reader that checks just the first value would be caught.
    std::memcpy(nan.data() + 4, &notANumber, 4);
    // One byte more than a whole state. Together with the row that drops the last byte, this tests
    // 9 and 7 bytes around the accepted 8.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"no data", "data", nullptr, nullptr, kAudioUnitErr_InvalidPropertyValue},
        {"data a number", nullptr, "data", [&] { return number(0); }, kAudioUnitErr_InvalidPropertyValue},
        {"data a dictionary", nullptr, "data",
         [] {
             return CFTypeRef(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                        &kCFTypeDictionaryValueCallBacks));
         },
         kAudioUnitErr_InvalidPropertyValue},
        {"data short", nullptr, "data", [&] { return bytes({good.begin(), good.end() - 1}); },
         kAudioUnitErr_InvalidPropertyValue},
        {"data long", nullptr, "data", [&] { return bytes(longer); }, kAudioUnitErr_InvalidPropertyValue},
        {"data holding a NaN", nullptr, "data", [&] { return bytes(nan); }, kAudioUnitErr_InvalidPropertyValue},
        {"another subtype", nullptr, "subtype", [&] { return number(SInt32(auFourCC("Embx"))); },
         kAudioUnitErr_InvalidPropertyValue},
        {"another manufacturer", nullptr, "manufacturer", [&] { return number(SInt32(auFourCC("Tnnx"))); },
         kAudioUnitErr_InvalidPropertyValue},
        {"no manufacturer", "manufacturer", nullptr, nullptr, kAudioUnitErr_InvalidPropertyValue},
        {"type not a number", nullptr, "type",
         [] { return CFTypeRef(CFStringCreateWithCString(nullptr, "aufx", kCFStringEncodingUTF8)); },
         kAudioUnitErr_InvalidPropertyValue},
        {"version 1", nullptr, "version", [&] { return number(1); }, kAudioUnitErr_InvalidPropertyValue},
        {"a part", nullptr, "part", [&] { return number(0); }, kAudioUnitErr_InvalidPropertyValue},
        {"name not a string", nullptr, "name", [&] { return number(7); }, kAudioUnitErr_InvalidPropertyValue},
    };
    // These differ from the 2.0 and 1.0 inside the dictionary in both parameters, so a restore
    // that applied even one value before refusing would show.
    setValues(*target, {0.5f, -2.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that just omit an entry have an empty function; calling it would throw, so null is
        // passed instead, and builtState ignores it as no key is named to replace.
        CFMutableDictionaryRef state = builtState(c.omitted, c.replaced, c.replacement ? c.replacement() : nullptr);
        EXPECT_EQ(restore(state), c.expected);
        // Checked after each row and not once at the end, so the trace names the row that let a
        // value through.
        EXPECT_EQ(valuesOf(*target), (Values{0.5f, -2.0f}));
        CFRelease(state);
    }
    // Not a dictionary at all, and not the record's size.
    OwnedString text("state");
    EXPECT_EQ(restore(text.ref), kAudioUnitErr_InvalidPropertyValue);
    // The dictionary is whole this time. What is wrong in the next two calls is the record around
    // it: 4 bytes where a reference takes 8, then a null pointer with the right size.
    CFMutableDictionaryRef state = builtState(nullptr, nullptr, nullptr);
    EXPECT_NE(target->setProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, 4), noErr);
    EXPECT_NE(target->setProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, nullptr, 8), noErr);
    EXPECT_EQ(valuesOf(*target), (Values{0.5f, -2.0f}));
    // The same dictionary, whole, is taken: the refusals above were for what each row spoiled.
    EXPECT_EQ(restore(state), noErr);
    // Both values have now moved from 0.5 and -2.0 to the dictionary's, so the earlier refusals
    // did not come from a unit that refuses every state.
    EXPECT_EQ(valuesOf(*target), (Values{2.0f, 1.0f}));
    CFRelease(state);
}

// --- Factory presets --------------------------------------------------------

// A unit counted from before it opened to after it closed: the array a
// host releases and the names the unit keeps leave nothing behind.
class AuFactoryPresets : public testing::Test {
protected:
    // The unit has to close before the count is compared, because the preset names it keeps are CF
    // objects that live as long as it does.
    void TearDown() override {
        unit.reset();
        EXPECT_EQ(liveCoreFoundationObjects(), before) << "objects left alive after the array's release and Close";
    }

    // The array carries a +1 reference for the caller to release. It is returned even when a check
    // here fails, so tests that go on to index it assert that it is not null first.
    CFArrayRef presets() {
        CFArrayRef array = nullptr;
        UInt32 written = 0;
        EXPECT_EQ(unit->get(kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, array, &written), noErr);
        EXPECT_EQ(written, sizeof array);
        EXPECT_TRUE(array && CFGetTypeID(array) == CFArrayGetTypeID());
        return array;
    }

    // The name defaults to null, which makes a choice by number alone. The status is returned so
    // that refusals can be tested with the same helper.
    OSStatus choose(SInt32 number, CFStringRef name = nullptr) {
        return unit->set(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, AUPreset{number, name});
    }

    // PresentPreset's number and name, the +1 name released here.
    std::pair<SInt32, std::string> present() {
        AUPreset preset{};
        EXPECT_EQ(unit->get(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, preset), noErr);
        // A missing name gets a text of its own, so it cannot be mistaken for a name that is there
        // but empty, and nothing null is read or released.
        if (!preset.presetName) return {preset.presetNumber, "(none)"};
        std::string name = host::macho::stringText(preset.presetName);
        CFRelease(preset.presetName);
        return {preset.presetNumber, name};
    }

    // The order of these two members matters: they are initialized as declared, so the count is
    // taken before the unit opens. Swapped, it would include what an open unit holds, and TearDown
    // would compare against the wrong number.
    long before = liveCoreFoundationObjects();
    std::unique_ptr<host::AuUnit> unit = openUnit();
};

TEST_F(AuFactoryPresets, ListDefaultAsNumberZeroInAnArrayTheHostOwns) {
    UInt32 size = 0;
    // Starts as 1, the opposite of the expected answer, so a call that forgets to write it fails
    // the check below.
    Boolean writable = 1;
    ASSERT_EQ(unit->getPropertyInfo(kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &size, &writable),
              noErr);
    EXPECT_EQ(size, sizeof(CFArrayRef));
    EXPECT_FALSE(writable);
    CFArrayRef array = presets();
    ASSERT_TRUE(array);
    EXPECT_EQ(CFGetRetainCount(array), 1) << "handed over +1, held by nobody else";
    ASSERT_EQ(CFArrayGetCount(array), 1);
    // The array's elements are plain AUPreset records and not CF objects, so they have no retain
    // count and must not be released.
    const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(array, 0));
    ASSERT_TRUE(preset && preset->presetName);
    EXPECT_EQ(preset->presetNumber, 0);
    EXPECT_EQ(host::macho::stringText(preset->presetName), "Default");
    // Taken while the array is alive. The count must then fall by exactly one: less would mean the
    // array leaked, more would mean that it took the unit's preset name with it.
    const long held = liveCoreFoundationObjects();
    CFRelease(array);
    EXPECT_EQ(liveCoreFoundationObjects(), held - 1) << "releasing the array frees it and nothing it points at";

    // Asked again, the same records in a new array: nothing piles up.
    CFArrayRef again = presets();
    ASSERT_TRUE(again);
    // The first array is already gone, yet its element is found at the same address in the second.
    // The records therefore belong to the unit and stay in place while it is open.
    EXPECT_EQ(CFArrayGetValueAtIndex(again, 0), preset);
    CFRelease(again);
    EXPECT_EQ(liveCoreFoundationObjects(), held - 1);
    EXPECT_EQ(unit->set(kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, again),
              kAudioUnitErr_PropertyNotWritable);
    EXPECT_EQ(unit->get(kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Input, 0, again), kAudioUnitErr_InvalidScope);
}

// Starts from values that differ from the preset in both parameters, then checks three effects of
// one choice: the parameters, the preset reported as present, and the notifications a host needs
// to refresh its display.
TEST_F(AuFactoryPresets, ChoosingDefaultPutsTheParametersThereAndTellsTheHost) {
    setValues(*unit, {6.0f, -1.5f});
    ASSERT_EQ(unit->listen(kAudioUnitProperty_PresentPreset), noErr);
    ASSERT_EQ(unit->listen(kAudioUnitProperty_ParameterList), noErr);
    // A host hands back the record it read, name and all.
    CFArrayRef array = presets();
    ASSERT_TRUE(array);
    // The record is copied out, so its number stays readable after the array is released. Its name
    // is still a borrowed reference that belongs to the unit, so it is not released here.
    const AUPreset chosen = *static_cast<const AUPreset*>(CFArrayGetValueAtIndex(array, 0));
    EXPECT_EQ(choose(chosen.presetNumber, chosen.presetName), noErr);
    CFRelease(array);
    EXPECT_EQ(valuesOf(*unit), (Values{1.0f, 0.0f}));
    EXPECT_EQ(present(), (std::pair<SInt32, std::string>{0, "Default"}));
    std::vector<AudioUnitPropertyID> heard;
    for (const host::PropertyChange& change : unit->changes()) {
        heard.push_back(change.id);
        EXPECT_EQ(change.unit, unit->handle());
        EXPECT_EQ(change.scope, kAudioUnitScope_Global);
    }
    // Comparing whole vectors fixes the number of notifications and their order: one for the
    // preset, then one for the parameters.
    EXPECT_EQ(heard, (std::vector<AudioUnitPropertyID>{kAudioUnitProperty_PresentPreset,
                                                       kAudioUnitProperty_ParameterList}));
    // Chosen by number alone, before the array was ever read, too.
    std::unique_ptr<host::AuUnit> other = openUnit();
    // This second unit is local to the test and closes when the body ends, before TearDown counts
    // the live objects.
    setValues(*other, {0.5f, 2.0f});
    EXPECT_EQ(other->set(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, AUPreset{0, nullptr}), noErr);
    EXPECT_EQ(valuesOf(*other), (Values{1.0f, 0.0f}));
}

// A user preset is put in force first, so that a refused choice has both a number and a name it
// could wrongly disturb. The values are moved afterwards, which leaves the preset's name in place.
TEST_F(AuFactoryPresets, AnUnknownNumberIsRefusedWithNothingChanged) {
    OwnedString mine("Mine");
    ASSERT_EQ(choose(-1, mine.ref), noErr) << "a user preset names the current values";
    setValues(*unit, {6.0f, -1.5f});
    // Listening begins after the valid choice and the parameter changes, so the list of changes
    // must still be empty at the end.
    ASSERT_EQ(unit->listen(kAudioUnitProperty_PresentPreset), noErr);
    ASSERT_EQ(unit->listen(kAudioUnitProperty_ParameterList), noErr);
    OwnedString name("Default");
    // Numbers from 1 up lie beyond the single factory preset, and the rows that carry the name
    // "Default" show that a known name does not rescue an unknown number. Negative numbers are
    // user presets, which need a name.
    const struct {
        const char* name;
        SInt32 number;
        CFStringRef presetName;
    } cases[] = {
        {"the next number", 1, nullptr},
        {"the next number, named Default", 1, name.ref},
        {"a large number", 1000, nullptr},
        {"the largest number", INT32_MAX, name.ref},
        {"a user preset without a name", -2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose(c.number, c.presetName), kAudioUnitErr_InvalidPropertyValue);
        EXPECT_EQ(valuesOf(*unit), (Values{6.0f, -1.5f}));
        // Reading the preset back also shows that the refused record's name was not stored in
        // place of "Mine".
        EXPECT_EQ(present(), (std::pair<SInt32, std::string>{-1, "Mine"}));
    }
    EXPECT_TRUE(unit->changes().empty()) << "no listener hears of a refusal";
}

// The preset's values reach the render thread as SetParameter's do: glide
// targets from the next slice, not a settled start.
TEST(AuFactoryPresetRender, GlidesToThePresetAsToTheSameValuesSet) {
    // The same noise goes through four units that differ only in how they come to their values, so
    // any difference in the output stems from that.
    const std::vector<float> input = processor::noise(4096, 91);
    // Each call starts a new unit settled on 6.0 and -1.5, applies the given change before the
    // first slice, and renders 4096 frames in 16 slices of 256. A shared unit would carry signal
    // memory from one variant into the next.
    auto rendered = [&](const std::function<void(host::AuUnit&)>& before) {
        Started au = start({input, input}, 48000, 6.0f, -1.5f);
        before(*au.unit);
        return render(au, input.size(), 256);
    };
    const auto chosen = rendered([](host::AuUnit& unit) {
        ASSERT_EQ(unit.set(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, AUPreset{0, nullptr}), noErr);
    });
    const auto set = rendered([](host::AuUnit& unit) { setValues(unit, {1.0f, 0.0f}); });
    // No change at all: the output if the choice of a preset never reached the engine.
    const auto untouched = rendered([](host::AuUnit&) {});
    // Begins already at the default values, so its output has no glide from 6.0 and -1.5 in it.
    Started settled = start({input, input}, 48000, 1.0f, 0.0f);
    const auto atDefaults = render(settled, input.size(), 256);
    // The first comparison is the actual claim. The other two keep it from passing for nothing,
    // since two paths that both did nothing, or that both jumped to the values, would also agree
    // with each other.
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_TRUE(processor::bitsEqual(set[c], chosen[c]));
        EXPECT_FALSE(processor::bitsEqual(untouched[c], chosen[c])) << "the preset changed nothing";
        EXPECT_FALSE(processor::bitsEqual(atDefaults[c], chosen[c])) << "the values were settled, not glided to";
    }
}

// --- Formats and rates ------------------------------------------------------

class AuFormats : public testing::Test {
protected:
    // Reads the format anew each time, so tests can compare what the unit holds before and after a
    // call. The record is zeroed first, which keeps a byte comparison from reading indeterminate
    // bytes.
    AudioStreamBasicDescription output() {
        AudioStreamBasicDescription format{};
        EXPECT_EQ(unit->get(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, format), noErr);
        return format;
    }
    std::unique_ptr<host::AuUnit> unit = openUnit();
};

// Mono and stereo, in and out alike; a unit opens in stereo at 44100 Hz.
TEST_F(AuFormats, PublishesMonoAndStereoAndOpensInStereo) {
    // There is room for four entries although two are expected, so a unit that published more
    // would report a larger size instead of being cut off. The size goes in as the capacity and
    // comes back as the bytes written.
    AUChannelInfo published[4] = {};
    UInt32 size = sizeof published;
    ASSERT_EQ(unit->getProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, published, &size),
              noErr);
    ASSERT_EQ(size, 2 * sizeof(AUChannelInfo));
    EXPECT_EQ(published[0].inChannels, 1);
    EXPECT_EQ(published[0].outChannels, 1);
    EXPECT_EQ(published[1].inChannels, 2);
    EXPECT_EQ(published[1].outChannels, 2);
    for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        AudioStreamBasicDescription format{};
        ASSERT_EQ(unit->get(kAudioUnitProperty_StreamFormat, scope, 0, format), noErr);
        const AudioStreamBasicDescription expected = host::canonicalFormat(2, 44100);
        // All bytes of the record are compared, so the flags, the derived sizes and the reserved
        // word have to agree as well as the rate and channel count.
        EXPECT_EQ(std::memcmp(&format, &expected, sizeof format), 0) << "scope " << scope;
    }
}

// Adds a rate parameter to the formats fixture, so each rate runs as a test of its own with a
// newly opened unit.
class AuAcceptedRates : public AuFormats, public testing::WithParamInterface<double> {};

// The rates the VST3 set-up accepts, each set and initialized.
TEST_P(AuAcceptedRates, AreSetAndInitialized) {
    ASSERT_EQ(unit->setFormats(2, 2, GetParam()), noErr);
    Float64 rate = 0;
    // The rate is read back through its own property and not from the stream format, so this also
    // checks that the two agree.
    EXPECT_EQ(unit->get(kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, 0, rate), noErr);
    EXPECT_EQ(rate, GetParam());
    EXPECT_EQ(unit->initialize(), noErr);
}

INSTANTIATE_TEST_SUITE_P(Rates, AuAcceptedRates, testing::ValuesIn(processor::hostRates), processor::rateName);

// Each row takes a valid stereo format at 48000 Hz and changes one aspect of it. The unit still
// stands at its opening 44100 Hz, so a row that was wrongly accepted would show in the format read
// back.
TEST_F(AuFormats, RefusesRatesAndLayoutsItCannotRunWithNothingChanged) {
    struct Case {
        const char* name;
        std::function<void(AudioStreamBasicDescription&)> change;
    };
    const Case cases[] = {
        {"rate 0", [](auto& f) { f.mSampleRate = 0; }},
        {"negative rate", [](auto& f) { f.mSampleRate = -44100; }},
        {"NaN rate", [](auto& f) { f.mSampleRate = NAN; }},
        {"infinite rate", [](auto& f) { f.mSampleRate = INFINITY; }},
        {"a rate the glides cannot run at", [](auto& f) { f.mSampleRate = 1e6; }},
        {"interleaved", [](auto& f) {
             f.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
             // Two 4-byte samples now share a frame, which makes 8 bytes. Keeping the sizes
             // consistent means the refusal is for the interleaving and not for sums that do not
             // add up.
             f.mBytesPerFrame = f.mBytesPerPacket = 8;
         }},
        {"16-bit integers", [](auto& f) {
             f.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
             f.mBitsPerChannel = 16;
             // One 16-bit sample per frame in each buffer, so the sizes match the bit depth here
             // too.
             f.mBytesPerFrame = f.mBytesPerPacket = 2;
         }},
        {"64-bit floats", [](auto& f) {
             f.mBitsPerChannel = 64;
             // Likewise 8 bytes for one 64-bit sample; what is left to refuse is the sample type.
             f.mBytesPerFrame = f.mBytesPerPacket = 8;
         }},
        {"big-endian", [](auto& f) { f.mFormatFlags |= kAudioFormatFlagIsBigEndian; }},
        {"another format", [](auto& f) { f.mFormatID = auFourCC("aac "); }},
        {"three channels", [](auto& f) { f.mChannelsPerFrame = 3; }},
    };
    // Read once before the loop: none of the rows may take effect, so the same snapshot serves
    // them all.
    const AudioStreamBasicDescription before = output();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioStreamBasicDescription format = host::canonicalFormat(2, 48000);
        c.change(format);
        EXPECT_EQ(unit->set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, format),
                  kAudioUnitErr_FormatNotSupported);
        const AudioStreamBasicDescription now = output();
        EXPECT_EQ(std::memcmp(&before, &now, sizeof before), 0);
    }
    // The 36 bytes before the reserved word are a whole format.
    const AudioStreamBasicDescription mono = host::canonicalFormat(1, 48000);
    EXPECT_EQ(unit->setProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &mono,
                                kAudioStreamBasicDescriptionSetSize),
              noErr);
    // Reading back one channel shows that the shorter record was applied and not merely accepted.
    EXPECT_EQ(output().mChannelsPerFrame, 1u);
}

// The first two sets would change something and are refused with the unit initialized. The third
// repeats the format the unit opened with, stereo at 44100 Hz, and so passes.
TEST_F(AuFormats, ChangeOnlyWhileUninitialized) {
    ASSERT_EQ(unit->initialize(), noErr);
    EXPECT_EQ(unit->set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, host::canonicalFormat(1, 44100)),
              kAudioUnitErr_Initialized);
    EXPECT_EQ(unit->set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32(512)),
              kAudioUnitErr_Initialized);
    EXPECT_EQ(unit->set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, host::canonicalFormat(2, 44100)),
              noErr)
        << "the format already there is always accepted";
    EXPECT_EQ(output().mChannelsPerFrame, 2u);
}

// A connection brings its source's output format to the input and tells
// the StreamFormat listeners; a source the unit cannot run is refused with
// nothing changed.
TEST_F(AuFormats, AConnectionAdoptsItsSourcesFormat) {
    ASSERT_EQ(unit->listen(kAudioUnitProperty_StreamFormat), noErr);
    // The output goes to mono at 96000 Hz first, to match the source connected below. With the
    // output left in stereo, the unit could not be initialized after the connection, as it runs
    // with equal channel counts in and out.
    ASSERT_EQ(unit->set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, host::canonicalFormat(1, 96000)),
              noErr);
    // Setting the output format may itself be heard by the listener, so the count so far is kept
    // and just the connection's own notification is measured against it.
    const size_t heard = unit->changes().size();
    host::AuSignalSource mono({processor::noise(64, 1)}, 96000);
    ASSERT_EQ(unit->set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, mono.connection()), noErr);
    AudioStreamBasicDescription input{};
    ASSERT_EQ(unit->get(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, input), noErr);
    EXPECT_EQ(input.mChannelsPerFrame, 1u);
    EXPECT_EQ(input.mSampleRate, 96000);
    ASSERT_EQ(unit->changes().size(), heard + 1);
    EXPECT_EQ(unit->changes().back().scope, kAudioUnitScope_Input);
    EXPECT_EQ(unit->initialize(), noErr);
    // Formats can change only while the unit is uninitialized, so without this the refusals below
    // could be for its state and not for the sources' formats.
    ASSERT_EQ(unit->uninitialize(), noErr);

    // One source has a channel count the unit does not run, the other a rate it does not run; each
    // is otherwise acceptable.
    host::AuSignalSource three(std::vector<std::vector<float>>(3, processor::noise(64, 2)), 96000);
    host::AuSignalSource tooFast({processor::noise(64, 3)}, 1e6);
    for (const host::AuSignalSource* refused : {&three, &tooFast}) {
        EXPECT_EQ(unit->set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, refused->connection()),
                  kAudioUnitErr_FormatNotSupported);
        // The input must still show the format adopted from the mono source, which means a refused
        // connection does not leave its own format behind.
        ASSERT_EQ(unit->get(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, input), noErr);
        EXPECT_EQ(input.mChannelsPerFrame, 1u);
        EXPECT_EQ(input.mSampleRate, 96000);
    }
    // The source is the one accepted earlier, so the element number is the one thing wrong: the
    // unit has a single input bus, number 0.
    EXPECT_EQ(unit->set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 1, mono.connection()),
              kAudioUnitErr_InvalidElement);
}

// --- The property protocol ----------------------------------------------------

TEST(AuProperties, RefuseWrongScopesElementsAndSizesWithTheSizeWrittenBack) {
    // The calls go through getProperty directly, because the size passed in and the size written
    // back are what is being tested.
    std::unique_ptr<host::AuUnit> unit = openUnit();
    struct Case {
        const char* name;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        UInt32 size;
        OSStatus expected;
    };
    // Apart from the mistake named in the row, the arguments fit the property, for instance 8
    // bytes for the latency and 40 for a stream format, so the expected code can come from that
    // mistake alone.
    const Case cases[] = {
        {"latency on the input scope", kAudioUnitProperty_Latency, kAudioUnitScope_Input, 0, 8,
         kAudioUnitErr_InvalidScope},
        {"a second output bus", kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1, 40,
         kAudioUnitErr_InvalidElement},
        {"a group scope", kAudioUnitProperty_StreamFormat, kAudioUnitScope_Group, 0, 40, kAudioUnitErr_InvalidScope},
        {"a size of 0", kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, 0, kAudio_ParamError},
        {"an unknown property", 64000, kAudioUnitScope_Global, 0, 8, kAudioUnitErr_InvalidProperty},
        {"the deprecated fast dispatch", kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, 0, 8,
         kAudioUnitErr_InvalidProperty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t buffer[64];
        // The call overwrites its size argument, so a copy is passed and the table stays as it is.
        UInt32 size = c.size;
        EXPECT_EQ(unit->getProperty(c.id, c.scope, c.element, buffer, &size), c.expected);
        EXPECT_EQ(size, 0u) << "an error writes size 0 back";
    }
    // A buffer too short for the property is refused, with nothing written.
    UInt32 maxFrames = 7;
    // Two bytes offered for a 4-byte value. The 7 is a marker that must survive, which shows that
    // not even part of the value was written.
    UInt32 size = 2;
    EXPECT_EQ(unit->getProperty(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &maxFrames, &size),
              kAudio_ParamError);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(maxFrames, 7u);
    // A set from a short record changes nothing.
    const UInt32 frames = 512;
    EXPECT_NE(unit->setProperty(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames, 2), noErr);
    EXPECT_EQ(unit->get(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, maxFrames), noErr);
    // The value the unit opened with: neither the short read nor the short write has touched it.
    EXPECT_EQ(maxFrames, 1156u);
}

// Listeners hear of a change with the host's handle from Open, not the
// unit's own record; removal drops what it names and nothing else.
TEST(AuListeners, HearOfChangesWithTheHostsHandle) {
    // Two kinds of listener are used. The unit wrapper's own records each change for inspection,
    // and a counting function added by hand tests registration and removal.
    std::unique_ptr<host::AuUnit> unit = openUnit();
    ASSERT_EQ(unit->listen(kAudioUnitProperty_MaximumFramesPerSlice), noErr);
    ASSERT_EQ(unit->set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32(4096)), noErr);
    ASSERT_EQ(unit->changes().size(), 1u);
    const host::PropertyChange& change = unit->changes()[0];
    EXPECT_EQ(change.unit, unit->handle());
    EXPECT_EQ(change.id, kAudioUnitProperty_MaximumFramesPerSlice);
    EXPECT_EQ(change.scope, kAudioUnitScope_Global);

    int other = 0;
    // The counter is static so that the lambda can reach it without a capture; a lambda with
    // captures would not convert to the plain function pointer a listener has to be.
    static int heard = 0;
    auto count = [](void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
        // The two registrations add different amounts, so the total tells which of them ran: 1 for
        // the null one, 100 for the other, 101 for both.
        heard += refCon == nullptr ? 1 : 100;
    };
    ASSERT_EQ(unit->addPropertyListener(kAudioUnitProperty_MaximumFramesPerSlice, count, nullptr), noErr);
    ASSERT_EQ(unit->addPropertyListener(kAudioUnitProperty_MaximumFramesPerSlice, count, &other), noErr);
    // Removal here goes by function and user data together. After the next set the total must be
    // 1; it would be 101 had nothing been removed, 100 had the wrong one gone, and 0 had both
    // gone.
    ASSERT_EQ(unit->removePropertyListenerWithUserData(kAudioUnitProperty_MaximumFramesPerSlice, count, &other), noErr);
    ASSERT_EQ(unit->set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32(2048)), noErr);
    EXPECT_EQ(heard, 1);
    // This removal names the function alone and takes away the remaining registration with null
    // user data, so the next set leaves the total at 1.
    ASSERT_EQ(unit->removePropertyListener(kAudioUnitProperty_MaximumFramesPerSlice, count), noErr);
    ASSERT_EQ(unit->set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32(1024)), noErr);
    EXPECT_EQ(heard, 1);
    // One record for each of the three sets, 4096, 2048 and 1024: removing the counting function
    // has not disturbed the listener registered through the wrapper.
    EXPECT_EQ(unit->changes().size(), 3u) << "the recording listener still hears";
}

// --- Parameters -------------------------------------------------------------

TEST(AuParameters, AreTheVst3ParametersWithTheirIdsRangesAndDefaults) {
    std::unique_ptr<host::AuUnit> unit = openUnit();
    // Space for four ids with two expected, so an extra parameter would show in the size written
    // back. The order is checked as well: gain first, then bias.
    AudioUnitParameterID ids[4] = {};
    UInt32 size = sizeof ids;
    ASSERT_EQ(unit->getProperty(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids, &size), noErr);
    ASSERT_EQ(size, 2 * sizeof(AudioUnitParameterID));
    EXPECT_EQ(ids[0], gainId);
    EXPECT_EQ(ids[1], biasId);
    struct Expected {
        AudioUnitParameterID id;
        const char* name;
        Float32 min, max, defaultValue;
        UInt32 unit;
    };
    // Counted with the unit open and before the first name is fetched, so once the loop has
    // released both names the number must be the same again.
    const long objects = liveCoreFoundationObjects();
    for (const Expected& e : {Expected{gainId, "Gain", 0.1f, 10.0f, 1.0f, kAudioUnitParameterUnit_LinearGain},
                              Expected{biasId, "Bias", -2.5f, 2.5f, 0.0f, kAudioUnitParameterUnit_Generic}}) {
        SCOPED_TRACE(e.name);
        AudioUnitParameterInfo info{};
        // For this property the element argument carries the parameter's id and not a bus number,
        // which is why the unknown id further down is answered with an invalid parameter.
        ASSERT_EQ(unit->get(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, e.id, info), noErr);
        EXPECT_STREQ(info.name, e.name);
        EXPECT_EQ(info.minValue, e.min);
        EXPECT_EQ(info.maxValue, e.max);
        EXPECT_EQ(info.defaultValue, e.defaultValue);
        EXPECT_EQ(info.unit, e.unit);
        // The mask asks that these flags be present and lets the unit set others. The name-release
        // flag matters most for ownership: it tells the host that the CF name is its own to
        // release, as is done below.
        const UInt32 required = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                                kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease |
                                kAudioUnitParameterFlag_ValuesHaveStrings;
        EXPECT_EQ(info.flags & required, required);
        // Asserted before use, since reading or releasing a null string would crash the test and
        // hide which parameter lacked its name.
        ASSERT_TRUE(info.cfNameString);
        EXPECT_EQ(host::macho::stringText(info.cfNameString), e.name);
        CFRelease(info.cfNameString);
    }
    EXPECT_EQ(liveCoreFoundationObjects(), objects) << "the names are handed over +1 and nothing else is left";
    AudioUnitParameterInfo info{};
    EXPECT_EQ(unit->get(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 12345, info),
              kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(unit->get(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Input, gainId, info),
              kAudioUnitErr_InvalidScope);
}

// The texts are the CLAP door's: the value rounded to hundredths, which
// reads back to a value showing the same text.
TEST(AuParameters, ValueTextsAreRoundedAndReadBackToThemselves) {
    // Each value makes a round trip: value to text, text to value, and value to text again. The
    // texts are compared and not the values, because rounding loses digits: 4.567 shows as 4.57
    // and is not expected to come back as 4.567.
    std::unique_ptr<host::AuUnit> unit = openUnit();
    struct Case {
        AudioUnitParameterID id;
        Float32 value;
        const char* text;
    };
    // The last row rounds to zero and must show without a minus sign; -2.446 shows that rounding
    // goes to the nearest hundredth and does not cut digits off.
    const Case cases[] = {{gainId, 1.0f, "1.00"},   {gainId, 4.567f, "4.57"}, {gainId, 10.0f, "10.00"},
                          {biasId, -2.446f, "-2.45"}, {biasId, 0.0f, "0.00"},  {biasId, -0.001f, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The record carries both the question and the answer: the id and a pointer to the value
        // go in, and the string comes back in its last field.
        AudioUnitParameterStringFromValue toText{c.id, &c.value, nullptr};
        ASSERT_EQ(unit->get(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, toText), noErr);
        ASSERT_TRUE(toText.outString);
        EXPECT_EQ(host::macho::stringText(toText.outString), c.text);
        // The result starts as NaN, so a parse that reports success without storing a value cannot
        // produce the expected text in the next step.
        AudioUnitParameterValueFromString back{c.id, toText.outString, NAN};
        ASSERT_EQ(unit->get(kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 0, back), noErr);
        AudioUnitParameterStringFromValue again{c.id, &back.outValue, nullptr};
        ASSERT_EQ(unit->get(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, again), noErr);
        EXPECT_EQ(host::macho::stringText(again.outString), c.text);
        // Both strings were handed over with a reference of their own. The text could not be
        // released any earlier, as the parse above reads it.
        CFRelease(toText.outString);
        CFRelease(again.outString);
    }
    OwnedString word("loud");
    AudioUnitParameterValueFromString refused{gainId, word.ref, 3.0f};
    // The test requires some error for a word that is not a number and does not fix which one.
    EXPECT_NE(unit->get(kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 0, refused), noErr);
}

// Covers both ways a value comes in, the direct set on gain and a scheduled event on bias, so each
// has to turn down NaN and the two infinities on its own.
TEST(AuParameters, RefuseValuesThatAreNotFiniteAndClampTheRest) {
    std::unique_ptr<host::AuUnit> unit = openUnit();
    // Ordinary values inside both ranges, different from the defaults, so a refused value that
    // reset a parameter would be noticed.
    setValues(*unit, {3.0f, 0.5f});
    for (Float32 bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_EQ(unit->setParameter(gainId, kAudioUnitScope_Global, 0, bad, 0), kAudioUnitErr_InvalidParameterValue);
        const AudioUnitParameterEvent event = host::immediateEvent(biasId, 0, bad);
        EXPECT_EQ(unit->scheduleParameters(&event, 1), kAudioUnitErr_InvalidParameterValue);
    }
    EXPECT_EQ(valuesOf(*unit), (Values{3.0f, 0.5f}));
    EXPECT_EQ(unit->setParameter(gainId, kAudioUnitScope_Global, 0, 50.0f, 0), noErr);
    EXPECT_EQ(unit->setParameter(biasId, kAudioUnitScope_Global, 0, -9.0f, 0), noErr);
    // Finite values beyond the range are accepted and stored at its nearest end: 50 becomes 10 and
    // -9 becomes -2.5.
    EXPECT_EQ(valuesOf(*unit), (Values{10.0f, -2.5f}));
    EXPECT_EQ(unit->setParameter(gainId, kAudioUnitScope_Global, 0, 1.0f, 0), noErr);
    // The same call as the one above except for the element, so the refusal can be put down to
    // that alone.
    EXPECT_EQ(unit->setParameter(gainId, kAudioUnitScope_Global, 1, 1.0f, 0), kAudioUnitErr_InvalidElement);
}

}  // namespace
}  // namespace au_tests
