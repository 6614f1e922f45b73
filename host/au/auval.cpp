/*
 * Drives a component through ten validation phases in a fixed order and gathers the failures in an
 * AuvalReport. The first phase reads only the registration; the later ones open fresh units of
 * their own, so state left in one phase's units does not carry over to the next. Within a phase, a
 * local Phase appends a named entry to the report and turns failed checks into error lines, while
 * its boolean results decide whether dependent steps still run. Ownership follows Core Foundation:
 * a reference handed over by a property read is released here, a borrowed one is not. runAuval
 * ties the phases together, and the report's own methods then reduce them to a verdict and a text.
 */
#include "host/au/auval.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "host/au/au_render.h"
#include "host/au/au_source.h"
#include "host/macho/core_foundation.h"

namespace host {
namespace {

// Codes are printed as signed decimals, so an unexpected result reads as the number found in the
// headers, such as -10879.
std::string status(OSStatus value) { return std::to_string(value); }

// Takes the code from its highest byte down, since a four-character code keeps its first letter
// there: 0x61756678 gives 0x61 'a' at shift 24, then 'u', 'f' and 'x'. The shift binds tighter
// than the mask, so each byte is moved down before it is cut out.
std::string fourCC(OSType code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(char(code >> shift & 0xFF));
    return text;
}

// One phase's checks: each failed one leaves an error line.
class Phase {
public:
    // Appends a new entry on construction, so a phase appears in the report even when it finds
    // nothing wrong or returns early.
    Phase(AuvalReport& report, std::string_view name) : phase_(report.phases.emplace_back()) {
        phase_.name = std::string(name);
    }
    // Hands the condition back so that a caller can guard what depends on it: a failed check is
    // recorded and the same expression skips the steps that would use its result.
    bool expect(bool condition, const std::string& error) {
        if (!condition) phase_.errors.push_back(error);
        return condition;
    }
    // Both codes go into the message, so an error line shows the wrong status and not just that
    // there was one.
    bool expectStatus(OSStatus actual, OSStatus expected, const std::string& call) {
        return expect(actual == expected, call + " returned " + status(actual) + ", expected " + status(expected));
    }

private:
    // Refers to an element inside report.phases. Each phase function keeps its Phase as a local,
    // which is gone before the next function appends an entry and could move the elements.
    AuvalPhase& phase_;
};

// A failed open is recorded here, so callers only test for null and leave without adding a second
// error for the same cause.
std::unique_ptr<AuUnit> openUnit(const AuComponent& component, Phase& phase) {
    OSStatus opened = noErr;
    std::unique_ptr<AuUnit> unit = AuUnit::open(component, &opened);
    phase.expect(unit != nullptr, "FATAL ERROR: OpenAComponent: result: " + status(opened));
    return unit;
}

// Asks for the size first, then reads the list into a buffer of that size. The status goes out
// through `result`, because an empty list alone does not tell whether the property is missing,
// failed or simply lists nothing.
std::vector<AUChannelInfo> channelInfo(AuUnit& unit, OSStatus* result) {
    UInt32 size = 0;
    *result = unit.getPropertyInfo(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, &size, nullptr);
    if (*result != noErr) return {};
    // Division rounds down to whole records of 4 bytes (two 16-bit counts): a size of 8 gives two
    // entries, and 10 would give two as well.
    std::vector<AUChannelInfo> info(size / sizeof(AUChannelInfo));
    // Recomputed from the vector, so the unit is never told of more room than the buffer has, even
    // if the announced size was no multiple of a record.
    size = UInt32(info.size() * sizeof(AUChannelInfo));
    *result = unit.getProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, info.data(), &size);
    // The get may write back a smaller size than the info call announced; entries beyond it were
    // not filled by the unit and are dropped.
    info.resize(size / sizeof(AUChannelInfo));
    return info;
}

// Same two steps as channelInfo, but a size of 0 returns early with `*result` still noErr: a scope
// without parameters is a valid answer, not a failure.
std::vector<AudioUnitParameterID> parameterList(AuUnit& unit, AudioUnitScope scope, OSStatus* result) {
    UInt32 size = 0;
    *result = unit.getPropertyInfo(kAudioUnitProperty_ParameterList, scope, 0, &size, nullptr);
    if (*result != noErr || size == 0) return {};
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    *result = unit.getProperty(kAudioUnitProperty_ParameterList, scope, 0, ids.data(), &size);
    ids.resize(size / sizeof(AudioUnitParameterID));
    return ids;
}

// --- 1. The registration ----------------------------------------------------

void validateComponent(const AuComponent& component, AuvalReport& report) {
    // The index into kAuvalPhases is this phase's place in the order of runAuval; a phase moved or
    // inserted there needs its index and the name table changed with it.
    Phase phase(report, kAuvalPhases[0]);
    const AudioComponentDescription& d = component.description();
    phase.expect(d.componentType == kAudioUnitType_Effect || d.componentType == kAudioUnitType_MusicEffect ||
                     d.componentType == kAudioUnitType_MusicDevice,
                 "unknown component type " + fourCC(d.componentType));
    const std::string maker = fourCC(d.componentManufacturer);
    // Apple keeps manufacturer codes written wholly in lower case for itself, so one upper-case
    // letter is enough: "Acme" passes, "acme" does not.
    bool upper = false;
    // The cast matters because isupper is undefined for negative values, which a plain char above
    // 0x7F can be.
    for (char c : maker) upper = upper || std::isupper(static_cast<unsigned char>(c));
    phase.expect(upper, "manufacturer code " + maker + " has no upper-case letter");
    // Both halves must have text. "Acme: Gain" splits at 4 and 4 + 2 < 10 holds; "Acme: " has size
    // 6, so 6 < 6 fails. The npos test has to come first, since npos + 2 wraps round to 1 and
    // would look like a valid position.
    const size_t split = component.name().find(": ");
    phase.expect(split != std::string::npos && split > 0 && split + 2 < component.name().size(),
                 "ERROR: Cannot get Component's Name strings (\"" + component.name() + "\" is not \"Maker: Name\")");
    phase.expect(component.version() != 0, "Component Version is 0: hosts would rescan the unit every time");
}

// --- 2. Open, twice, and a first Initialize ---------------------------------

void openTimes(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[1]);
    // The unit is a local of the loop body, so the first instance is closed before the second is
    // opened; the second open thus also shows that closing left the component usable.
    for (const char* kind : {"COLD", "WARM"}) {
        std::unique_ptr<AuUnit> unit = openUnit(component, phase);
        // When the open itself failed, `!unit` makes this check pass, as openUnit has already
        // recorded the error.
        phase.expect(!unit || unit->has(kAudioUnitInitializeSelect), std::string(kind) + " open: no Initialize");
    }
    // A third instance is initialized and then destroyed without uninitialize, so Close meets a
    // unit that is still initialized.
    if (std::unique_ptr<AuUnit> unit = openUnit(component, phase))
        phase.expectStatus(unit->initialize(), noErr, "FIRST TIME Initialize");
}

// --- 3. Default formats -----------------------------------------------------

void defaultFormats(const AuComponent& component, AuvalReport& report) {
    // Reads the formats of a unit nobody has configured yet; a call to setFormats before these
    // checks would hide the defaults they look for.
    Phase phase(report, kAuvalPhases[2]);
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    OSStatus result;
    const std::vector<AUChannelInfo> published = channelInfo(*unit, &result);
    // A side whose format cannot be read keeps 0 here. With an empty published list a 0-0 pair is
    // then refused by channelPairPublished.
    uint32_t channels[2] = {0, 0};
    for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        const std::string name = scope == kAudioUnitScope_Input ? "Input" : "Output";
        UInt32 buses = 0;
        phase.expectStatus(unit->get(kAudioUnitProperty_ElementCount, scope, 0, buses), noErr, name + " bus count");
        // `buses` starts at 0, so a get that fails without writing is caught here as well as by
        // its status.
        phase.expect(buses == 1, name + " scope: " + std::to_string(buses) + " buses, an effect has 1");
        AudioStreamBasicDescription format{};
        if (!phase.expectStatus(unit->get(kAudioUnitProperty_StreamFormat, scope, 0, format), noErr,
                                name + " default format"))
            continue;
        // 44100 is exactly representable as a double, so the plain comparison needs no tolerance.
        phase.expect(format.mSampleRate == 44100, name + " default rate " + std::to_string(format.mSampleRate));
        // Frame and packet are 4 bytes whatever the channel count, because in a deinterleaved
        // format these sizes describe one channel's buffer: 32 bits are 4 bytes, and a packet of
        // linear PCM is one frame.
        phase.expect(format.mFormatID == kAudioFormatLinearPCM && format.mFormatFlags == kAudioFormatFlagsCanonicalFloat &&
                         format.mBitsPerChannel == 32 && format.mBytesPerFrame == 4 && format.mBytesPerPacket == 4 &&
                         format.mFramesPerPacket == 1,
                     name + " default format is not 32-bit float, deinterleaved");
        // Input is scope 1 and output scope 2, so the subtraction gives indices 0 and 1. A scope
        // added to the loop would need a larger array.
        channels[scope - kAudioUnitScope_Input] = format.mChannelsPerFrame;
    }
    // Checked after the loop because the rule is about the two sides together: 1 and 2 channels
    // may each be fine and still not form a published pair.
    phase.expect(channelPairPublished(published, channels[0], channels[1]),
                 "default channels " + std::to_string(channels[0]) + "-" + std::to_string(channels[1]) +
                     " are not a published pair");
}

// --- 4..6. Properties ---------------------------------------------------------

struct PropertyProbe {
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    // Used only in error lines, where it tells apart probes that share an id on different scopes.
    const char* name;
};

// Hands back what a property's get made the caller own.
void releaseOwned(AudioUnitPropertyID id, const std::vector<uint8_t>& value) {
    // Only the ids named below carry a reference the caller has to release; a new probe for a
    // property that returns one needs its own case here, or each run leaks it.
    CFTypeRef owned = nullptr;
    // The property's value is the reference itself, so the first pointer-sized bytes are copied
    // out. memcpy avoids reading a pointer through a byte buffer of another type.
    if (id == kAudioUnitProperty_ClassInfo) std::memcpy(&owned, value.data(), sizeof owned);
    // The name sits behind a 32-bit number, and on a 64-bit platform padding puts it at offset 8,
    // not 4; offsetof follows the layout.
    if (id == kAudioUnitProperty_PresentPreset) std::memcpy(&owned, value.data() + offsetof(AUPreset, presetName), sizeof owned);
    if (owned) CFRelease(owned);
}

// A readable property: its info's size, a get into a larger buffer that
// writes that size back, and a get with no size refused.
void probeReadable(AuUnit& unit, const PropertyProbe& probe, Phase& phase) {
    // The steps depend on each other: without a size from GetPropertyInfo there is nothing to size
    // the buffer by, so that failure ends the probe.
    const std::string name = probe.name;
    UInt32 size = 0;
    Boolean writable = 0;
    if (!phase.expectStatus(unit.getPropertyInfo(probe.id, probe.scope, 0, &size, &writable), noErr,
                            "GetPropertyInfo(" + name + ")"))
        return;
    phase.expect(size > 0, name + ": GetPropertyInfo gives size 0");
    // 32 spare bytes make the written-back size telling. For an 8-byte property the get is offered
    // 40, and a unit that leaves the size alone returns 40 instead of 8.
    std::vector<uint8_t> value(size + 32, 0xA5);
    UInt32 ioSize = UInt32(value.size());
    if (phase.expectStatus(unit.getProperty(probe.id, probe.scope, 0, value.data(), &ioSize), noErr,
                           "GetProperty(" + name + ")")) {
        phase.expect(ioSize == size, name + ": GetProperty wrote back " + std::to_string(ioSize) + " bytes, info said " +
                                         std::to_string(size));
        // Reached only after a successful get. Before that the buffer holds the 0xA5 fill, which
        // releaseOwned would take for a reference and pass to CFRelease.
        releaseOwned(probe.id, value);
    }
    // The buffer pointer is valid, so the missing size is the only thing wrong with the call, and
    // the refusal must be kAudio_ParamError.
    phase.expectStatus(unit.getProperty(probe.id, probe.scope, 0, value.data(), nullptr), kAudio_ParamError,
                       "GetProperty(" + name + ") without a size");
}

void requiredProperties(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[3]);
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    // One row per scope, since a unit answers by id and scope together: StreamFormat may work on
    // the output and be refused on the input.
    static const PropertyProbe readable[] = {
        {kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, "ClassInfo"},
        {kAudioUnitProperty_SampleRate, kAudioUnitScope_Input, "SampleRate (input)"},
        {kAudioUnitProperty_SampleRate, kAudioUnitScope_Output, "SampleRate (output)"},
        {kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, "ParameterList"},
        {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, "StreamFormat (input)"},
        {kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, "StreamFormat (output)"},
        {kAudioUnitProperty_ElementCount, kAudioUnitScope_Global, "ElementCount (global)"},
        {kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, "ElementCount (input)"},
        {kAudioUnitProperty_ElementCount, kAudioUnitScope_Output, "ElementCount (output)"},
        {kAudioUnitProperty_Latency, kAudioUnitScope_Global, "Latency"},
        {kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, "SupportedNumChannels"},
        {kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, "MaximumFramesPerSlice"},
        {kAudioUnitProperty_TailTime, kAudioUnitScope_Global, "TailTime"},
        {kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, "BypassEffect"},
        {kAudioUnitProperty_LastRenderError, kAudioUnitScope_Global, "LastRenderError"},
        {kAudioUnitProperty_InPlaceProcessing, kAudioUnitScope_Global, "InPlaceProcessing"},
        {kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, "PresentPreset"},
        {kAudioUnitProperty_ShouldAllocateBuffer, kAudioUnitScope_Input, "ShouldAllocateBuffer (input)"},
        {kAudioUnitProperty_ShouldAllocateBuffer, kAudioUnitScope_Output, "ShouldAllocateBuffer (output)"},
    };
    for (const PropertyProbe& probe : readable) probeReadable(*unit, probe, phase);

    // The write-only input properties still tell their size and writability.
    for (auto [id, name, bytes] : {std::tuple{kAudioUnitProperty_MakeConnection, "MakeConnection", UInt32(16)},
                                   std::tuple{kAudioUnitProperty_SetRenderCallback, "SetRenderCallback", UInt32(16)}}) {
        // The expected 16 bytes are the 64-bit layouts: a connection is an 8-byte unit handle and
        // two 32-bit bus numbers, a callback record is two 8-byte pointers.
        UInt32 size = 0;
        Boolean writable = 0;
        if (phase.expectStatus(unit->getPropertyInfo(id, kAudioUnitScope_Input, 0, &size, &writable), noErr,
                               std::string("GetPropertyInfo(") + name + ")"))
            phase.expect(size == bytes && writable, std::string(name) + ": not a writable record of 16 bytes");
    }
    for (AudioUnitPropertyID seconds : {kAudioUnitProperty_Latency, kAudioUnitProperty_TailTime}) {
        // Starts outside the accepted range, so a get that writes nothing fails the `value >= 0`
        // test even though `written` may still show the 8 bytes that were passed in.
        Float64 value = -1;
        UInt32 written = 0;
        unit->get(seconds, kAudioUnitScope_Global, 0, value, &written);
        phase.expect(written == sizeof(Float64) && std::isfinite(value) && value >= 0,
                     "Latency/TailTime " + std::to_string(seconds) + " is not a Float64 of seconds");
        // These properties belong to the whole unit. The refusal must name the scope as the
        // trouble, not the property, since the same id has just been read on the global scope.
        phase.expectStatus(unit->get(seconds, kAudioUnitScope_Input, 0, value), kAudioUnitErr_InvalidScope,
                           "property " + std::to_string(seconds) + " on the input scope");
    }
    // An unknown property: refused, and the size and writability still written.
    UInt32 size = 0xDEAD;
    // Both outputs start non-zero, because the check below demands 0 and false: a unit that
    // returns the error without touching them leaves 0xDEAD and 1 behind and fails.
    Boolean writable = 1;
    // The id lies in the range where units define private properties; a unit that really answers
    // this one would fail the check.
    phase.expectStatus(unit->getPropertyInfo(kAudioUnitProperty_FirstPrivate + 1234, kAudioUnitScope_Global, 0, &size,
                                             &writable),
                       kAudioUnitErr_InvalidProperty, "GetPropertyInfo of an unknown property");
    phase.expect(size == 0 && !writable, "an unknown property's info leaves garbage behind");
}

void recommendedProperties(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[4]);
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    for (AudioUnitPropertyID id :
         {kAudioUnitProperty_Latency, kAudioUnitProperty_TailTime, kAudioUnitProperty_BypassEffect}) {
        UInt32 size = 0;
        // Despite the word WARNING in its text, a missing property goes through expectStatus and
        // adds an error line like the other checks.
        phase.expectStatus(unit->getPropertyInfo(id, kAudioUnitScope_Global, 0, &size, nullptr), noErr,
                           "WARNING: recommended property " + std::to_string(id));
    }
    UInt32 bypass = 1;
    phase.expectStatus(unit->set(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, bypass), noErr,
                       "setting BypassEffect");
    // Cleared before the read, so a 1 afterwards can only have come from the unit. That also
    // covers a failing get, whose status is not looked at: the variable stays 0 and the next check
    // fails.
    bypass = 0;
    unit->get(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, bypass);
    phase.expect(bypass == 1, "BypassEffect does not read back what was set");
}

void optionalProperties(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[5]);
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    OSStatus result;
    const std::vector<AUChannelInfo> published = channelInfo(*unit, &result);
    // Ends the phase with no error, and with it the MaximumFramesPerSlice checks further down,
    // which run only for a unit that publishes its channel configurations.
    if (result == kAudioUnitErr_InvalidProperty) return;  // optional, and not offered
    phase.expectStatus(result, noErr, "SupportedNumChannels");
    phase.expect(!published.empty(), "SupportedNumChannels lists no configuration");
    // Negative counts are wildcards and pass here; only a literal 0 is refused, as in a pair 0-2,
    // which describes a generator without input.
    for (const AUChannelInfo& pair : published)
        phase.expect(pair.inChannels != 0 && pair.outChannels != 0,
                     "an effect publishes a configuration without audio on a side");
    UInt32 maxFrames = 0;
    phase.expectStatus(unit->get(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, maxFrames),
                       noErr, "MaximumFramesPerSlice");
    // Only acceptance is tested, on a unit not yet initialized; the effect of the maximum on
    // rendering is checked by renderRefusals.
    phase.expectStatus(unit->set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, UInt32(4096)),
                       noErr, "setting MaximumFramesPerSlice");
}

// --- 7. ClassInfo and presets -----------------------------------------------

void specialProperties(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[6]);
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    CFPropertyListRef classInfo = nullptr;
    UInt32 written = 0;
    // The type test follows the get in one condition, so CFGetTypeID never sees a null reference
    // and the cast to a dictionary below rests on a confirmed type.
    if (!phase.expectStatus(unit->get(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, classInfo, &written),
                            noErr, "ClassInfo") ||
        !phase.expect(classInfo && CFGetTypeID(classInfo) == CFDictionaryGetTypeID(), "ClassInfo is no dictionary"))
        return;
    auto dictionary = static_cast<CFDictionaryRef>(classInfo);
    const AudioComponentDescription& d = component.description();
    for (auto [key, expected] : {std::pair{"type", d.componentType}, std::pair{"subtype", d.componentSubType},
                                 std::pair{"manufacturer", d.componentManufacturer}}) {
        // The key is created here and released at the end of the pass. The value found with it is
        // only borrowed from the dictionary and must not be released.
        CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        const void* value = CFDictionaryGetValue(dictionary, name);
        SInt32 number = 0;
        // The codes are stored as signed 32-bit numbers while OSType is unsigned; the cast back
        // restores the same bits, so a code whose first byte is above 0x7F still compares equal.
        phase.expect(value && CFGetTypeID(value) == CFNumberGetTypeID() &&
                         CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number) &&
                         OSType(number) == expected,
                     std::string("ClassInfo's ") + key + " is not the component's code");
        CFRelease(name);
    }
    // For these three keys only presence and type are checked, since their contents are the unit's
    // own affair.
    for (auto [key, type] : {std::pair{"version", CFNumberGetTypeID()}, std::pair{"name", CFStringGetTypeID()},
                             std::pair{"data", CFDataGetTypeID()}}) {
        CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        const void* value = CFDictionaryGetValue(dictionary, name);
        phase.expect(value && CFGetTypeID(value) == type, std::string("ClassInfo has no ") + key + " of its type");
        CFRelease(name);
    }
    // Written back as a host restores a session: a pointer to the dictionary.
    phase.expectStatus(unit->set(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, classInfo), noErr,
                       "restoring ClassInfo");
    // Balances the reference the ClassInfo get handed over. It has to come after the restore,
    // which passes the address of this very variable.
    CFRelease(classInfo);

    // Factory presets, if any: each one named, chosen as a host's menu
    // chooses it, and read back as the present preset.
    CFArrayRef presets = nullptr;
    // Presets are optional, so kAudioUnitErr_InvalidProperty is a good answer; noErr with a null
    // array is not, because a host would go on to count its entries.
    const OSStatus factory = unit->get(kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, presets);
    phase.expect(factory == kAudioUnitErr_InvalidProperty || (factory == noErr && presets),
                 "FactoryPresets returned " + status(factory));
    // The array type is confirmed before CFArrayGetCount is called. A null or missing list skips
    // the block without a second error.
    if (factory == noErr && presets &&
        phase.expect(CFGetTypeID(presets) == CFArrayGetTypeID(), "FactoryPresets is no array")) {
        for (CFIndex i = 0; i < CFArrayGetCount(presets); ++i) {
            // The array holds raw pointers to AUPreset records rather than CF objects, hence the
            // cast. They are borrowed, so `presets` is released only after the loop.
            const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i));
            const std::string which = "factory preset " + std::to_string(i);
            if (!phase.expect(preset && preset->presetName && CFGetTypeID(preset->presetName) == CFStringGetTypeID(),
                              which + " has no name"))
                continue;
            // Negative preset numbers stand for user presets, so a factory list may only hold 0
            // and above.
            phase.expect(preset->presetNumber >= 0, which + " has a user preset's number");
            // Copies the record, but not the string behind presetName, which stays borrowed; the
            // comparison below still reads it.
            const AUPreset chosen = *preset;
            if (!phase.expectStatus(unit->set(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, chosen),
                                    noErr, "choosing " + which))
                continue;
            AUPreset present{};
            if (!phase.expectStatus(unit->get(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, present),
                                    noErr, "PresentPreset after choosing " + which))
                continue;
            // Names are compared by their text, not by reference, because the unit may return a
            // different string object with the same content.
            phase.expect(present.presetNumber == chosen.presetNumber && present.presetName &&
                             CFGetTypeID(present.presetName) == CFStringGetTypeID() &&
                             macho::stringText(present.presetName) == macho::stringText(chosen.presetName),
                         "PresentPreset does not read back " + which);
            // A PresentPreset read gives the caller its own reference to the name, unlike the
            // names in the factory array, so it is released on each pass.
            if (present.presetName) CFRelease(present.presetName);
        }
    }
    if (factory == noErr && presets) CFRelease(presets);
    // Read once more outside the loop, so that a unit without factory presets is also asked for
    // its present preset.
    AUPreset present{};
    if (phase.expectStatus(unit->get(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, present), noErr,
                           "PresentPreset") &&
        present.presetName)
        CFRelease(present.presetName);
}

// --- 8. Parameters ----------------------------------------------------------

void parameterInfo(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[7]);
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    OSStatus result;
    const std::vector<AudioUnitParameterID> ids = parameterList(*unit, kAudioUnitScope_Global, &result);
    phase.expectStatus(result, noErr, "ParameterList (global)");
    for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        // Starts at 99, so a unit that returns noErr but never writes the size is not mistaken for
        // one that lists no parameters.
        UInt32 size = 99;
        phase.expectStatus(unit->getPropertyInfo(kAudioUnitProperty_ParameterList, scope, 0, &size, nullptr), noErr,
                           "ParameterList on an I/O scope");
        phase.expect(size == 0, "an I/O scope lists parameters");
    }
    // If the list could not be read `ids` is normally empty and the loop does nothing; the status
    // check above has already recorded why.
    for (AudioUnitParameterID id : ids) {
        const std::string which = "Parameter ID: " + std::to_string(id);
        AudioUnitParameterInfo info{};
        // ParameterInfo takes the parameter ID in the element argument, not a bus number.
        if (!phase.expectStatus(unit->get(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, info), noErr,
                                which + " info"))
            continue;
        phase.expect((info.flags & kAudioUnitParameterFlag_IsReadable) && (info.flags & kAudioUnitParameterFlag_IsWritable),
                     which + " is not readable and writable");
        // A range must have some width, and its default must lie inside, ends included: 0 to 1
        // with default 1 passes, 0 to 0 does not. The finite tests also reject infinite ends,
        // which the comparisons alone would let through.
        phase.expect(std::isfinite(info.minValue) && std::isfinite(info.maxValue) && info.minValue < info.maxValue &&
                         info.defaultValue >= info.minValue && info.defaultValue <= info.maxValue,
                     which + " has no sane range and default");
        // The terminator has to lie inside the fixed array; otherwise code reading the name as a C
        // string would run on into the fields behind it.
        phase.expect(memchr(info.name, 0, sizeof info.name) && info.name[0], which + " has no name");
        if (info.flags & kAudioUnitParameterFlag_HasCFNameString) {
            // The C name has 52 bytes and may be a shortened form, so it only has to begin the
            // CFString name: "Output" fits "Output Gain", "Gain" does not. rfind with position 0
            // tests just the start, and strnlen stops at the array's end if there is no
            // terminator.
            if (phase.expect(info.cfNameString && CFGetTypeID(info.cfNameString) == CFStringGetTypeID(),
                             which + " says it has a CFString name, but has none"))
                phase.expect(macho::stringText(info.cfNameString).rfind(std::string(info.name, strnlen(info.name, 52)), 0) == 0,
                             which + ": the C name is not the CFString name");
            // With this flag the unit gives the reference away, so it is released once the
            // comparison is done; without it the string still belongs to the unit.
            if (info.flags & kAudioUnitParameterFlag_CFNameRelease) CFRelease(info.cfNameString);
        }
        // NaN is unequal to everything, itself included, so a GetParameter that writes nothing
        // cannot pass the comparison with the default.
        Float32 value = NAN;
        phase.expectStatus(unit->getParameter(id, kAudioUnitScope_Global, 0, &value), noErr, which + " GetParameter");
        phase.expect(value == info.defaultValue, which + " does not open at its default");
        if (info.flags & kAudioUnitParameterFlag_ValuesHaveStrings) {
            // The record carries the question and the answer: ID and a pointer to the value go in,
            // the string comes out of the same get.
            AudioUnitParameterStringFromValue text{id, &info.defaultValue, nullptr};
            if (phase.expectStatus(unit->get(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, text),
                                   noErr, which + " ParameterStringFromValue") &&
                phase.expect(text.outString != nullptr, which + ": no value text")) {
                // The string just received is sent back as input, with NaN as the result so far,
                // which fails both range comparisons if the unit leaves it untouched.
                AudioUnitParameterValueFromString back{id, text.outString, NAN};
                phase.expectStatus(unit->get(kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 0, back),
                                   noErr, which + " ParameterValueFromString");
                // Only the range is demanded, not equality, because text usually rounds: a default
                // of 0.3333 shown as "0.33" reads back as 0.33.
                phase.expect(back.outValue >= info.minValue && back.outValue <= info.maxValue,
                             which + ": its default's text reads back out of range");
                // The caller owns the text, and it is released only here because the conversion
                // back still needed it.
                CFRelease(text.outString);
            }
        }
    }
    // Zero-initialized and asked for an ID assumed to be unknown; a unit that really used that ID
    // would fail.
    AudioUnitParameterInfo info{};
    phase.expectStatus(unit->get(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 0x7FFFFFF0u, info),
                       kAudioUnitErr_InvalidParameter, "ParameterInfo of an unknown ID");
}

// --- 9. Channel handling ----------------------------------------------------

void formatTests(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[8]);
    std::unique_ptr<AuUnit> probe = openUnit(component, phase);
    if (!probe) return;
    OSStatus result;
    const std::vector<AUChannelInfo> published = channelInfo(*probe, &result);
    // 8 by 8 gives 64 pairs, each on a newly opened unit, so that formats accepted for one pair
    // cannot help or hinder the next.
    for (uint32_t in = 1; in <= 8; ++in) {
        for (uint32_t out = 1; out <= 8; ++out) {
            std::unique_ptr<AuUnit> unit = openUnit(component, phase);
            if (!unit) return;
            const std::string pair = "InputChan:" + std::to_string(in) + ", OutputChan:" + std::to_string(out);
            // Refusal may come at either step. A unit may take each side's format on its own and
            // turn down the combination only in Initialize, so just the final outcome is judged.
            const bool set = unit->setFormats(in, out, 44100) == noErr;
            const bool initialized = set && unit->initialize() == noErr;
            // Tested both ways: with 1-1 and 2-2 published, the pair 2-2 must initialize and 1-2
            // must not. Accepting more than is published counts as an error too.
            if (channelPairPublished(published, in, out))
                phase.expect(initialized, "ERROR: Cannot Set or Initialize " + pair + " when unit says it can");
            else
                phase.expect(!initialized, "WARNING: Can Initialize Unit to un-supported num channels:" + pair);
        }
    }
    // A format other than float32, deinterleaved, is refused as such.
    AudioStreamBasicDescription interleaved = canonicalFormat(2, 44100);
    // With the flag cleared, both channels share one buffer, so a frame takes 2 * 4 = 8 bytes. The
    // sizes are adjusted to match, leaving interleaving as the only reason to refuse the format.
    interleaved.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    interleaved.mBytesPerFrame = interleaved.mBytesPerPacket = 8;
    phase.expectStatus(probe->set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, interleaved),
                       kAudioUnitErr_FormatNotSupported, "setting an interleaved format");
}

// --- 10. Rendering ----------------------------------------------------------

std::vector<std::vector<float>> testSignal(uint32_t channels, size_t frames) {
    // Each channel gets a sine at its own multiple of the base frequency, at half of full scale:
    // 0.01 radians per sample is about 70 Hz at 44100 Hz, and the second channel runs at twice
    // that. The channels therefore carry different signals.
    std::vector<std::vector<float>> signal(channels, std::vector<float>(frames));
    for (uint32_t c = 0; c < channels; ++c)
        for (size_t i = 0; i < frames; ++i) signal[c][i] = 0.5f * std::sin(0.01f * float(i) * float(c + 1));
    return signal;
}

// The two ways a unit gets its input: a function it calls, or a link to another unit's output bus.
enum class Input { callback, connection };

// The unit set up at the rate and maximum, fed by `source` as `input` says, initialized.
bool prepare(AuUnit& unit, uint32_t channels, Float64 rate, UInt32 maxFrames, AuSignalSource& source, Input input,
             Phase& phase) {
    // The caller uninitializes a unit that was in use before coming here. After that the order
    // counts: old input away, formats, maximum frames, new input, and Initialize last, so the unit
    // sets itself up with the final settings.
    const std::string where = " at " + std::to_string(int(rate)) + " Hz";
    // The last run's input goes first: a connected input keeps its source's format.
    const AudioUnitConnection none{nullptr, 0, 0};
    // A record with a null function removes the callback, just as a connection with a null unit
    // disconnects.
    const AURenderCallbackStruct noCallback{nullptr, nullptr};
    // The chain stops at the first refusal, so one failed step leaves one error line rather than a
    // trail of errors caused by it.
    if (!phase.expectStatus(unit.set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, none), noErr,
                            "disconnecting the input") ||
        !phase.expectStatus(unit.set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, noCallback),
                            noErr, "removing the input callback") ||
        !phase.expectStatus(unit.setFormats(channels, channels, rate), noErr, "setting formats" + where) ||
        !phase.expectStatus(unit.set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, maxFrames),
                            noErr, "setting MaximumFramesPerSlice"))
        return false;
    const OSStatus fed =
        input == Input::callback
            ? unit.set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, source.callback())
            : unit.set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, source.connection());
    // Initialize is attempted only when the input was accepted, and the result tells the caller
    // whether the unit may be rendered.
    return phase.expectStatus(fed, noErr, input == Input::callback ? "SetRenderCallback" : "MakeConnection") &&
           phase.expectStatus(unit.initialize(), noErr, "FATAL ERROR: Initialize" + where);
}

// Also looks for kAuUnwritten, an ordinary finite value that isfinite would accept; a render that
// returns noErr but leaves part of its output unwritten is found this way.
bool finite(const std::vector<std::vector<float>>& output) {
    for (const auto& channel : output)
        for (float sample : channel)
            if (!std::isfinite(sample) || sample == kAuUnwritten) return false;
    return true;
}

void renderRuns(const AuComponent& component, const std::vector<AUChannelInfo>& published, Phase& phase) {
    for (Input input : {Input::callback, Input::connection}) {
        const std::string by = input == Input::callback ? " by callback" : " by connection";
        for (uint32_t channels : {2u, 1u}) {
            // A mono-only or stereo-only effect skips the other count without an error, as
            // formatTests already judges which pairs must work.
            if (!channelPairPublished(published, channels, channels)) continue;
            // One unit serves the whole list of runs, so changes of rate, maximum and slice size
            // are tried on a unit that has rendered before.
            std::unique_ptr<AuUnit> unit = openUnit(component, phase);
            if (!unit) return;
            for (const AuvalRenderRun& run : kAuvalRenderRuns) {
                const std::string what = "Render Test at " + std::to_string(run.frames) + " frames, slices of " +
                                         std::to_string(run.slice) + ", " + std::to_string(int(run.sampleRate)) +
                                         " Hz, " + std::to_string(channels) + " ch" + by;
                // Needed before prepare, since a unit does not generally take new formats or a new
                // maximum while initialized. On the first run there is nothing to undo, and the
                // status is ignored.
                unit->uninitialize();
                // The signal is as long as the whole run, three times run.frames.
                AuSignalSource source(testSignal(channels, 3 * run.frames), run.sampleRate);
                if (!prepare(*unit, channels, run.sampleRate, run.frames, source, input, phase)) continue;
                // The maximum given to prepare is run.frames, while rendering goes in slices of
                // run.slice. With 512 frames and slices of 64, for instance, 1536 frames are
                // rendered in 24 calls.
                AuRenderPlan plan{evenSlices(3 * run.frames, run.slice), input == Input::connection, {}};
                OSStatus result;
                const auto output = renderSlices(*unit, channels, plan, &result);
                // After a failed render the pull records say little, so the checks on them are
                // skipped.
                if (!phase.expectStatus(result, noErr, what)) continue;
                phase.expect(finite(output), what + ": output not finite or not written");
                phase.expect(source.pulls().size() == plan.slices.size(), what + ": not one pull per render");
                // Bounded by both lists, because a differing count has been recorded above but
                // does not stop the loop.
                for (size_t k = 0; k < source.pulls().size() && k < plan.slices.size(); ++k) {
                    const AuSignalSource::Pull& pull = source.pulls()[k];
                    bool sizes = pull.byteSizes.size() == channels;
                    // One float per frame and channel makes frames * 4 bytes, so a 512-frame slice
                    // needs 2048 in each buffer. Sizes are not held against a pull with null data,
                    // where the unit offers no memory of its own.
                    for (UInt32 bytes : pull.byteSizes) sizes = sizes && (pull.nullData || bytes == plan.slices[k] * 4);
                    phase.expect(pull.frames == plan.slices[k] && sizes,
                                 what + ": Input IOData's Buffer Sizes do not match inNumFrames count");
                    // Over a connection the source supplies the buffers, so the unit has to pull
                    // with null pointers; a callback may be given either kind.
                    phase.expect(input == Input::callback || pull.nullData,
                                 what + ": a connection's pull passes buffers of the unit's own");
                }
            }
            // Reset between runs is accepted at any time.
            phase.expectStatus(unit->reset(kAudioUnitScope_Global, 0), noErr, "Reset" + by);
        }
    }
}

// Bad Max Frames; upstream errors; no input; switching between a callback
// and a connection.
void renderRefusals(const AuComponent& component, Phase& phase) {
    // A single unit goes through the cases below in sequence, and each one starts from the input
    // state the last one left, so their order matters.
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    // 16384 frames outlast the 8192 asked for next, so the refusal cannot be put down to a signal
    // that is too short.
    AuSignalSource source(testSignal(2, 16384), 44100);
    if (!prepare(*unit, 2, 44100, 512, source, Input::callback, phase)) return;
    OSStatus result;
    renderSlices(*unit, 2, {{8192}, false, {}}, &result);
    phase.expectStatus(result, kAudioUnitErr_TooManyFramesToProcess, "Bad Max Frames - Render should fail");
    // Turning the render down is not enough; it has to happen before the input is pulled, because
    // an upstream source may rely on the agreed maximum.
    phase.expect(source.pulls().empty(), "Input asked for more frames (8192) than current max frames setting (512)");

    // The unit must pass this code on unchanged, not swap it for a general render error of its
    // own.
    const OSStatus upstream = -9876;
    source.failWith(upstream);
    renderSlices(*unit, 2, {{512}, false, {}}, &result);
    phase.expectStatus(result, upstream, "Render Input returned an error, but was not returned to the caller");
    // Clears the failure, as the same source has to deliver again once the callback is put back.
    source.failWith(noErr);

    // Connection semantics: a connection replaces the callback, and back.
    AuSignalSource connected(testSignal(2, 4096), 44100);
    unit->uninitialize();
    // The callback is left in place on purpose, unlike in prepare: making the connection must
    // displace it by itself.
    phase.expectStatus(unit->set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, connected.connection()),
                       noErr, "MakeConnection over a callback");
    unit->initialize();
    // The count so far includes pulls from the cases above, so later checks compare with this
    // value instead of assuming a number.
    const size_t callbackPulls = source.pulls().size();
    renderSlices(*unit, 2, {{256}, true, {}}, &result);
    phase.expectStatus(result, noErr, "render by connection after a callback");
    phase.expect(connected.pulls().size() == 1 && source.pulls().size() == callbackPulls,
                 "Checking connection semantics: the callback still pulled after a connection was made");
    // Set without uninitializing in between, so the switch back to a callback is tried on a
    // running unit.
    phase.expectStatus(unit->set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, source.callback()),
                       noErr, "SetRenderCallback over a connection");
    renderSlices(*unit, 2, {{256}, false, {}}, &result);
    // The connection's count must still be 1 from the render before, and the callback's must have
    // grown by exactly one.
    phase.expect(result == noErr && connected.pulls().size() == 1 && source.pulls().size() == callbackPulls + 1,
                 "Checking connection semantics: the connection still pulled after a callback was set");
    // Removing the callback must leave the unit with no input at all: the connection replaced
    // earlier may not come back, so the next render has to report kAudioUnitErr_NoConnection.
    AURenderCallbackStruct none{nullptr, nullptr};
    phase.expectStatus(unit->set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, none), noErr,
                       "removing the callback");
    renderSlices(*unit, 2, {{256}, false, {}}, &result);
    phase.expectStatus(result, kAudioUnitErr_NoConnection, "render without any input");
}

void parameterSetting(const AuComponent& component, Phase& phase) {
    std::unique_ptr<AuUnit> unit = openUnit(component, phase);
    if (!unit) return;
    AuSignalSource source(testSignal(2, 8192), 44100);
    // The maximum of 1156 leaves room for the 512-frame slices used below.
    if (!prepare(*unit, 2, 44100, 1156, source, Input::callback, phase)) return;
    OSStatus result;
    const std::vector<AudioUnitParameterID> ids = parameterList(*unit, kAudioUnitScope_Global, &result);
    for (AudioUnitParameterID id : ids) {
        const std::string which = "Parameter " + std::to_string(id);
        AudioUnitParameterInfo info{};
        // The status is not checked here because parameterInfo already does that; with `info`
        // zeroed, a failed get leaves no release flag set.
        unit->get(kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, info);
        if (info.flags & kAudioUnitParameterFlag_CFNameRelease) CFRelease(info.cfNameString);
        // Two different points inside the range: for -60 to 12 they are -42 and -24. Since they
        // differ, the later check for `half` cannot pass on the `quarter` left by the first set.
        const Float32 quarter = info.minValue + 0.25f * (info.maxValue - info.minValue);
        const Float32 half = info.minValue + 0.5f * (info.maxValue - info.minValue);
        Float32 value = NAN;
        phase.expectStatus(unit->setParameter(id, kAudioUnitScope_Global, 0, quarter, 0), noErr,
                           "Checking parameter setting: Using AudioUnitSetParameter, " + which);
        unit->getParameter(id, kAudioUnitScope_Global, 0, &value);
        // Compared exactly, so a unit that rounds to steps or converts through another scale with
        // loss fails here.
        phase.expect(value == quarter, which + " does not read back what AudioUnitSetParameter set");
        phase.expectStatus(unit->setParameter(id, kAudioUnitScope_Input, 0, quarter, 0), kAudioUnitErr_InvalidScope,
                           which + " on the input scope");

        // The event takes effect 100 frames into a 512-frame slice, so the new value must be in
        // place when GetParameter asks after the render.
        AuRenderPlan immediate{{512}, false, {{immediateEvent(id, 100, half)}}};
        renderSlices(*unit, 2, immediate, &result);
        unit->getParameter(id, kAudioUnitScope_Global, 0, &value);
        phase.expect(result == noErr && value == half,
                     "Checking parameter setting: Using AudioUnitScheduleParameter, " + which);
        // One ramp of 1024 frames spans two slices. Offsets count from the start of the current
        // slice, so the second slice describes the same ramp as begun at -512 and is halfway
        // through it: from -24 to 12, that is -6.
        AuRenderPlan ramped{{512, 512}, false, {{rampEvent(id, 0, 1024, half, info.maxValue)},
                                                {rampEvent(id, -512, 1024, half, info.maxValue)}}};
        const auto output = renderSlices(*unit, 2, ramped, &result);
        // Only the status and the samples are judged, not the value the ramp ends on.
        phase.expect(result == noErr && finite(output), "Checking ramped parameter scheduling, " + which);
    }
    phase.expectStatus(unit->setParameter(0x7FFFFFF0u, kAudioUnitScope_Global, 0, 0, 0),
                       kAudioUnitErr_InvalidParameter, "AudioUnitSetParameter of an unknown ID");
}

void renderTests(const AuComponent& component, AuvalReport& report) {
    Phase phase(report, kAuvalPhases[9]);
    std::unique_ptr<AuUnit> probe = openUnit(component, phase);
    if (!probe) return;
    OSStatus result;
    const std::vector<AUChannelInfo> published = channelInfo(*probe, &result);
    // The list has been copied out, so the probe is closed before the render tests open their own
    // units.
    probe.reset();
    renderRuns(component, published, phase);
    renderRefusals(component, phase);
    parameterSetting(component, phase);
}

}  // namespace

// Decides whether a pair of channel counts fits the published list; one matching entry is enough.
// Without a list an effect is taken to handle equal, non-zero counts on both sides.
bool channelPairPublished(const std::vector<AUChannelInfo>& published, uint32_t in, uint32_t out) {
    if (published.empty()) return in == out && in != 0;
    for (const AUChannelInfo& pair : published) {
        // Widened to int, so that negating a count cannot overflow and the comparisons with `in`
        // and `out` are signed.
        const int i = pair.inChannels, o = pair.outChannels;
        if (i == -1 && o == -1) {
            // -1 on both sides means any count as long as both are equal. This case has to be
            // tested first: in the next branch each -1 would match on its own and let 1-2 through.
            // If it does not fit, the search goes on with the next entry.
            if (in == out) return true;
        } else if ((i == -1 || i == int(in) || (i < -2 && int(in) <= -i)) &&
                   (o == -1 || o == int(out) || (o < -2 && int(out) <= -o))) {
            // Each side is matched on its own: an exact count, -1 for any, or a value below -2 as
            // an upper limit. The entry -8, 2 thus accepts 6-2, but neither 9-2 nor 6-1.
            return true;
        } else if ((i == -1 && o == -2) || (i == -2 && o == -1)) {
            // -1 paired with -2, in either order, means any count on each side with no tie between
            // them. The branch above cannot catch it, since -2 is neither a wildcard nor a limit
            // there.
            return true;
        }
    }
    return false;
}

bool AuvalReport::passed() const {
    for (const AuvalPhase& phase : phases)
        if (!phase.passed()) return false;
    // A report without phases has shown nothing, so it does not count as passed.
    return !phases.empty();
}

// The pointer leads into this report's own list: it is valid only while the report lives and its
// phases are not changed. An unknown name gives null.
const AuvalPhase* AuvalReport::phase(std::string_view name) const {
    for (const AuvalPhase& phase : phases)
        if (phase.name == name) return &phase;
    return nullptr;
}

// Follows the order in which the phases were added, with each phase's errors between its name and
// its verdict; the last line repeats passed() for the whole report.
std::string AuvalReport::text() const {
    std::ostringstream out;
    for (const AuvalPhase& phase : phases) {
        out << phase.name << "\n";
        for (const std::string& error : phase.errors) out << "  " << error << "\n";
        out << (phase.passed() ? "* * PASS\n" : "* * FAIL\n");
    }
    out << (passed() ? "AU VALIDATION SUCCEEDED.\n" : "AU VALIDATION FAILED.\n");
    return out.str();
}

// A failed phase does not stop the ones after it, so one run shows the trouble in different areas
// together. The calls follow the order of kAuvalPhases, whose names the phase functions pick by
// fixed index.
AuvalReport runAuval(const AuComponent& component) {
    AuvalReport report;
    validateComponent(component, report);
    openTimes(component, report);
    defaultFormats(component, report);
    requiredProperties(component, report);
    recommendedProperties(component, report);
    optionalProperties(component, report);
    specialProperties(component, report);
    parameterInfo(component, report);
    formatTests(component, report);
    renderTests(component, report);
    return report;
}

}  // namespace host
