// libFuzzer target: a program of host calls, read from the input, on an
// Audio Unit instance: the binding compiled for this host and linked in,
// over the host library's CoreFoundation and AudioToolbox. Every call goes
// to one instance and again to a twin that sees nothing else, each fed by
// its own source. After each step:
//
// - both instances answered alike, give the same bits and hold the same
//   state and values, so a refused call changed nothing;
// - a render's output is finite and written exactly where the buffers are
//   (the host's, or the ones the unit handed back) — finite unless bypass
//   hands a non-finite input through;
// - values and the saved state are ones the parameters can have;
// - a preset chosen puts the values at the preset's, and one refused or a
//   user preset's name moves no value;
// - every CoreFoundation object the unit handed over was released once,
//   and the unit keeps no more objects than it did before the step, apart
//   from a preset name it took from a restored state or a chosen preset,
//   and the factory presets' names, made the first time they are asked for.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "au/instance.h"
#include "fuzz_support.h"
#include "host/au/au_render.h"
#include "host/au/au_source.h"
#include "host/au/au_unit.h"
#include "host/macho/core_foundation.h"

// Turns each fuzz input into a short sequence of Audio Unit host calls and plays it on two
// instances at once. A Side owns one instance, the signal source feeding it and the counts its
// callbacks raise. Program draws a step, sends it to both sides (a property read goes to the first
// alone), then compares saved bytes, parameter values, callback counts and the number of live
// CoreFoundation objects. Arguments are drawn before the twin calls, so both sides see the same
// ones. A step that may leave objects with the unit says how many in kept_, which the leak check
// adds to its limit.
extern "C" AudioComponentPlugInInterface* emberdriveAudioUnitFactory(const AudioComponentDescription* description);

namespace fuzz {
namespace {

// Limits the steps of one input; the steps that render nothing are bounded by this alone, since
// frameBudget counts rendered frames.
constexpr int maxSteps = 64;
// Tested before a step, not inside it, so the last render can go past it: 16383 frames used still
// admit a render of up to 9000, which ends at 25383.
constexpr int64_t frameBudget = 16384;
// Stands on both sides of each host buffer in render. A float holds 1234.5 exactly, so comparing
// with == is reliable.
constexpr float guard = 1234.5f;

const host::AuComponent& component() {
    // Built on first use and kept until the process ends, so every input and both sides open their
    // instances from this one component.
    static const host::AuComponent linked(&emberdriveAudioUnitFactory,
                                          {kAudioUnitType_Effect, kAuSubtype, kAuManufacturer, 0, 0},
                                          "Tennor: emberdrive", 1);
    return linked;
}

// Its own address goes to the unit as the callbacks' refCon, so a Side must not be copied or moved
// while its unit is open; Program keeps both as plain members for its whole life.
struct Side {
    std::unique_ptr<host::AuSignalSource> source = std::make_unique<host::AuSignalSource>(
        std::vector<std::vector<float>>(2), 44100.0);
    // Declared after source and therefore destroyed before it: a callback or connection the unit
    // still holds points at a live source until the unit is gone.
    std::unique_ptr<host::AuUnit> unit;
    // Never reset, not even by open(). Program compares them between the twins, so only a
    // difference counts, not the number itself.
    int heard = 0, notified = 0;  // listener and render-notify calls

    // refCon is the Side that listeners() registered, which is why null is never registered with
    // this function, only offered for removal.
    static void hear(void* refCon, AudioUnit, AudioUnitPropertyID, AudioUnitScope, AudioUnitElement) {
        ++static_cast<Side*>(refCon)->heard;
    }
    static OSStatus notify(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*, UInt32, UInt32,
                           AudioBufferList*) {
        // Either bit will do, and a null flags pointer fails too, even when the host itself passed
        // null flags to the render.
        FUZZ_CHECK(flags && (*flags & (kAudioUnitRenderAction_PreRender | kAudioUnitRenderAction_PostRender)),
                   "a render notification that is neither before nor after");
        ++static_cast<Side*>(refCon)->notified;
        return noErr;
    }

    void open() {
        // Closes the old instance before the new one is opened. Assigning straight over it would
        // keep both alive during the open.
        unit.reset();
        OSStatus status = noErr;
        unit = host::AuUnit::open(component(), &status);
        FUZZ_CHECK(unit, "Open returned " + std::to_string(status));
    }

    // The saved state bytes, ClassInfo's "data".
    std::vector<uint8_t> saved() {
        // The get hands over a reference that this function must release. The dictionary's type is
        // checked before the cast, because a property list may be some other object.
        CFPropertyListRef state = nullptr;
        FUZZ_CHECK(unit->get(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state) == noErr && state,
                   "ClassInfo refused");
        FUZZ_CHECK(CFGetTypeID(state) == CFDictionaryGetTypeID(), "ClassInfo is no dictionary");
        CFStringRef key = CFStringCreateWithCString(nullptr, "data", kCFStringEncodingUTF8);
        // A borrowed reference: it lives only as long as the dictionary, so it is not released
        // here and its bytes are copied out before state goes.
        const auto* data = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(state), key));
        // The length is demanded exactly, which also makes the copy of 8 bytes below stay inside
        // the data object.
        FUZZ_CHECK(data && CFGetTypeID(data) == CFDataGetTypeID() && CFDataGetLength(data) == 8, "no 8 state bytes");
        std::vector<uint8_t> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + 8);
        CFRelease(key);
        CFRelease(state);
        return bytes;
    }

    bool bypassed() {
        // Stays 0 when the get is refused, so an unreadable bypass counts as off and render keeps
        // its strict demand for finite output.
        UInt32 bypass = 0;
        unit->get(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, bypass);
        return bypass != 0;
    }

    std::vector<float> values() {
        // A get that answers noErr without writing leaves NaN here, and NaN equals nothing, so the
        // comparison of the twins' values then fails.
        std::vector<float> both(2, NAN);
        FUZZ_CHECK(unit->getParameter(gainId, kAudioUnitScope_Global, 0, &both[0]) == noErr, "no Gain");
        FUZZ_CHECK(unit->getParameter(biasId, kAudioUnitScope_Global, 0, &both[1]) == noErr, "no Bias");
        return both;
    }
};

uint32_t pickChannels(FuzzedDataProvider& in) {
    // Three draws in four give 1 or 2 channels, the rest 0 to 9. When the input has run out, the
    // provider answers the lowest value of each range, which makes this 0 channels.
    return in.ConsumeIntegralInRange<int>(0, 3) ? in.ConsumeIntegralInRange<uint32_t>(1, 2)
                                                 : in.ConsumeIntegralInRange<uint32_t>(0, 9);
}

AudioUnitScope pickScope(FuzzedDataProvider& in) {
    // Seven draws in eight stay within scopes 0 to 2; the eighth may be any 32-bit number, so
    // refusals of unknown scopes are covered as well.
    return in.ConsumeIntegralInRange<int>(0, 7) ? in.ConsumeIntegralInRange<AudioUnitScope>(0, 2)
                                                 : in.ConsumeIntegral<AudioUnitScope>();
}

AudioUnitElement pickElement(FuzzedDataProvider& in) {
    // Element 0 in seven draws of eight, otherwise any 32-bit number.
    return in.ConsumeIntegralInRange<int>(0, 7) ? 0 : in.ConsumeIntegral<AudioUnitElement>();
}

// The properties whose value is plain bytes, which any bytes may spoil;
// the ones holding pointers are set only through the program's own steps.
constexpr AudioUnitPropertyID bytesProperties[] = {2, 3, 4, 8, 11, 12, 13, 14, 19, 20, 21, 22, 24, 26, 29, 31, 37, 51, 64000};

// Properties a host reads, pointer-carrying ones included: the unit fills them.
constexpr AudioUnitPropertyID readProperties[] = {0,  1,  2,  3,  4,  5,  8,  11, 12, 13, 14, 16, 19, 20, 21, 22, 23,
                                                  24, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 50, 51, 54, 61, 64000};

// Holds the twins and the running totals of one input. A step method draws its arguments first and
// then calls same() with a lambda that only uses them; drawing inside the lambda would give the
// two sides different calls.
class Program {
public:
    Program() {
        a_.open();
        b_.open();
    }

    void run(FuzzedDataProvider& in) {
        // Ends at the step limit, when the input is used up or when enough frames were rendered,
        // whichever comes first.
        for (int step = 0; step < maxSteps && in.remaining_bytes() > 0 && frames_ < frameBudget; ++step) {
            // Taken before the step, so the check at the end of the loop measures this step alone
            // and an earlier step's allowance is not granted again.
            const long objects = host::macho::liveCoreFoundationObjects();
            const int call = in.ConsumeIntegralInRange<int>(0, 14);
            // Cleared for each step; only the steps that may leave objects behind set it again.
            kept_ = 0;
            switch (call) {
            case 0: formats(in); break;
            case 1: same([](Side& s) { return s.unit->initialize(); }, "Initialize"); break;
            case 2: same([](Side& s) { return s.unit->uninitialize(); }, "Uninitialize"); break;
            case 3: {
                const AudioUnitScope scope = pickScope(in);
                const AudioUnitElement element = pickElement(in);
                same([&](Side& s) { return s.unit->reset(scope, element); }, "Reset");
                break;
            }
            case 4: setParameter(in); break;
            case 5: schedule(in); break;
            case 6: input(in); break;
            case 7: setBytes(in); break;
            case 8: getProperty(in); break;
            case 9: restore(in); break;
            case 10:
                // Both are reopened in the same step: a fresh instance beside a used one would
                // differ in state without any fault of the unit.
                a_.open();
                b_.open();
                break;
            case 11: listeners(in); break;
            case 12: preset(in); break;
            // Takes calls 13 and 14, so a render has two chances in fifteen and every other call
            // has one.
            default: render(in); break;
            }
            // Compares bytes, which tells 0.0 from -0.0 where the comparison of values below does
            // not.
            FUZZ_CHECK(a_.saved() == b_.saved(), "the twins hold different states");
            FUZZ_CHECK(a_.heard == b_.heard && a_.notified == b_.notified, "the twins' listeners heard otherwise");
            const std::vector<float> values = a_.values();
            FUZZ_CHECK(values == b_.values(), "the twins hold different values");
            FUZZ_CHECK(gainInRange(values[0]) && biasInRange(values[1]), "a value out of range");
            // An upper limit, not an equality: a step may also release objects, as reopening or
            // replacing a held name does.
            FUZZ_CHECK(host::macho::liveCoreFoundationObjects() <= objects + kept_, "CoreFoundation objects leaked");
        }
    }

private:
    template <class F>
    void same(F call, const char* what) {
        // The first twin is called before the second, and the status codes must be equal, not just
        // both failures.
        const OSStatus a = call(a_), b = call(b_);
        FUZZ_CHECK(a == b, std::string(what) + " answered " + std::to_string(a) + " and " + std::to_string(b));
    }

    void formats(FuzzedDataProvider& in) {
        // Starts from a canonical format and spoils single fields, so a refusal can be put down to
        // few causes: the flags in one draw of four, the frame size in one of eight.
        AudioStreamBasicDescription format = host::canonicalFormat(pickChannels(in), pickRate(in));
        if (in.ConsumeIntegralInRange<int>(0, 3) == 0) format.mFormatFlags = in.ConsumeIntegral<UInt32>();
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) format.mBytesPerFrame = in.ConsumeIntegral<UInt32>();
        const AudioUnitScope scope = in.ConsumeBool() ? kAudioUnitScope_Input : kAudioUnitScope_Output;
        // The short sizes end at 40, the size of the whole record, so a unit that reads as many
        // bytes as it is told never leaves the format.
        const UInt32 size = in.ConsumeIntegralInRange<int>(0, 3) ? sizeof format : in.ConsumeIntegralInRange<UInt32>(0, 40);
        same([&](Side& s) { return s.unit->setProperty(kAudioUnitProperty_StreamFormat, scope, 0, &format, size); },
             "StreamFormat");
    }

    void setParameter(FuzzedDataProvider& in) {
        const AudioUnitParameterID id = pickParameterId(in);
        const AudioUnitScope scope = pickScope(in);
        const AudioUnitElement element = pickElement(in);
        const Float32 value = in.ConsumeBool() ? in.ConsumeFloatingPointInRange<float>(-12, 12) : pickFloat(in);
        // Any 32-bit offset, including ones far beyond any block rendered here.
        const UInt32 offset = in.ConsumeIntegral<UInt32>();
        same([&](Side& s) { return s.unit->setParameter(id, scope, element, value, offset); }, "SetParameter");
    }

    std::vector<AudioUnitParameterEvent> events(FuzzedDataProvider& in) {
        // Up to eight events, each filled in by the loop. An empty list is a valid outcome that
        // schedule() and render() both handle.
        std::vector<AudioUnitParameterEvent> list(in.ConsumeIntegralInRange<size_t>(0, 8));
        for (AudioUnitParameterEvent& event : list) {
            const AudioUnitParameterID id = pickParameterId(in);
            const Float32 value = in.ConsumeBool() ? in.ConsumeFloatingPointInRange<float>(-12, 12) : pickFloat(in);
            event = in.ConsumeBool()
                        ? host::immediateEvent(id, in.ConsumeIntegralInRange<UInt32>(0, 2048), value)
                        : host::rampEvent(id, in.ConsumeIntegral<SInt32>(), in.ConsumeIntegral<UInt32>(), pickFloat(in),
                                          value);
            // The scope and the event type are spoiled after the event is built, so the rest of
            // the record stays well formed around the one odd field.
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0) event.scope = pickScope(in);
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0) event.eventType = in.ConsumeIntegral<UInt32>();
        }
        return list;
    }

    void schedule(FuzzedDataProvider& in) {
        const std::vector<AudioUnitParameterEvent> list = events(in);
        // Null goes only with a count of 0; a list with events is always passed by its real
        // address. The extra bool is drawn only when the list is empty.
        const bool none = list.empty() && in.ConsumeBool();
        same([&](Side& s) { return s.unit->scheduleParameters(none ? nullptr : list.data(), UInt32(list.size())); },
             "ScheduleParameters");
    }

    // The input: a callback, a connection to the side's own source, or none.
    void input(FuzzedDataProvider& in) {
        // Kinds 0 and 1 attach the side's own source, as a callback or as a connection; 2 and 3
        // pass the same two records with null inside. Each side needs its own source because
        // feeding and pulling one shared source would mix the twins.
        const int kind = in.ConsumeIntegralInRange<int>(0, 3);
        const AudioUnitElement element = pickElement(in);
        same(
            [&](Side& s) {
                switch (kind) {
                case 0: return s.unit->set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, element,
                                           s.source->callback());
                case 1: return s.unit->set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, element,
                                           s.source->connection());
                case 2: return s.unit->set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, element,
                                           AURenderCallbackStruct{nullptr, nullptr});
                default: return s.unit->set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, element,
                                            AudioUnitConnection{nullptr, 0, 0});
                }
            },
            "input");
    }

    void listeners(FuzzedDataProvider& in) {
        // An add and a later removal draw their ids separately, so removals often name a property
        // that has no listener. Both twins must answer that alike.
        const AudioUnitPropertyID id = in.PickValueInArray(readProperties);
        const int kind = in.ConsumeIntegralInRange<int>(0, 4);
        const bool own = in.ConsumeBool();
        same(
            [&](Side& s) {
                // Registration uses the side's address, so null here asks to remove a pair that
                // was never added, while the address asks for one that may exist.
                void* refCon = own ? &s : nullptr;
                switch (kind) {
                case 0: return s.unit->addPropertyListener(id, &Side::hear, &s);
                case 1: return s.unit->removePropertyListener(id, &Side::hear);
                case 2: return s.unit->removePropertyListenerWithUserData(id, &Side::hear, refCon);
                case 3: return s.unit->addRenderNotify(&Side::notify, &s);
                default: return s.unit->removeRenderNotify(&Side::notify, refCon);
                }
            },
            "listeners");
    }

    void setBytes(FuzzedDataProvider& in) {
        const AudioUnitPropertyID id = in.PickValueInArray(bytesProperties);
        const AudioUnitScope scope = pickScope(in);
        const AudioUnitElement element = pickElement(in);
        // The provider returns fewer bytes than asked when the input is nearly used up, so the
        // size passed on is taken from the vector and not from the draw.
        std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 48));
        if (in.ConsumeBool() && bytes.size() >= 4) {
            // Mostly a switch's 0 or 1, or a frame count.
            const UInt32 small = in.ConsumeBool() ? in.ConsumeIntegralInRange<UInt32>(0, 1)
                                                  : in.ConsumeIntegralInRange<UInt32>(0, 8192);
            // Overwrites the first four bytes only; a longer value keeps its random tail.
            std::memcpy(bytes.data(), &small, 4);
        }
        // The size stays as drawn when the pointer is null, so the unit can be told of up to 48
        // bytes that are not there.
        const bool null = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        same([&](Side& s) { return s.unit->setProperty(id, scope, element, null ? nullptr : bytes.data(), UInt32(bytes.size())); },
             "SetProperty");
    }

    // Read from the first twin only: reading changes nothing.
    void getProperty(FuzzedDataProvider& in) {
        // The second twin never sees the read. The comparisons run() makes after the step
        // therefore also show that the read left the first twin as it was.
        const AudioUnitPropertyID id = in.PickValueInArray(readProperties);
        const AudioUnitScope scope = pickScope(in);
        AudioUnitElement element = pickElement(in);
        // This property takes the parameter's id in the element's place, and a plain pickElement
        // would almost always ask for id 0.
        if (id == kAudioUnitProperty_ParameterInfo && in.ConsumeBool()) element = pickParameterId(in);
        // A value to recognise: a refused call must leave it alone or write 0, which is checked
        // below.
        UInt32 infoSize = 0xFFFF;
        Boolean writable = 2;
        const OSStatus info = a_.unit->getPropertyInfo(id, scope, element, in.ConsumeBool() ? &infoSize : nullptr,
                                                       in.ConsumeBool() ? &writable : nullptr);
        // Larger than the greatest size offered, 300, so the unit has room for whatever size it is
        // told.
        std::vector<uint8_t> buffer(512, 0xA5);
        UInt32 size = in.ConsumeIntegralInRange<UInt32>(0, 300);
        // The two in-and-out records name what they read.
        const Float32 value = pickFloat(in);
        // Null when the drawn bytes are not valid UTF-8, so every later use of text allows for
        // that.
        CFStringRef text = CFStringCreateWithCString(nullptr, in.ConsumeRandomLengthString(12).c_str(),
                                                     kCFStringEncodingUTF8);
        if (id == kAudioUnitProperty_ParameterStringFromValue) {
            // The record carries a pointer to the local value, which has to stay alive until
            // getProperty returns.
            const AudioUnitParameterStringFromValue record{pickParameterId(in), in.ConsumeBool() ? &value : nullptr,
                                                           nullptr};
            std::memcpy(buffer.data(), &record, sizeof record);
        }
        if (id == kAudioUnitProperty_ParameterValueFromString) {
            const AudioUnitParameterValueFromString record{pickParameterId(in), text, 0};
            std::memcpy(buffer.data(), &record, sizeof record);
        }
        // With no string to parse, the size drops to 0, so the record with its null string is not
        // announced to the unit.
        if (id == kAudioUnitProperty_ParameterValueFromString && !text) size = 0;
        const OSStatus got = a_.unit->getProperty(id, scope, element, buffer.data(), &size);
        // The size has to come back as 0 on any refusal. On success it may not exceed 300, the
        // largest size this step can offer.
        FUZZ_CHECK(got == noErr ? size <= 300 : size == 0, "GetProperty wrote back size " + std::to_string(size));
        if (info != noErr) FUZZ_CHECK(infoSize == 0xFFFF || infoSize == 0, "garbage size on a refused info");
        // Only a successful get hands objects over; after a refusal the buffer may still hold the
        // pattern or the input record, whose string is released separately.
        if (got == noErr) release(id, buffer, size);
        if (text) CFRelease(text);
        // Counts one set of names because one twin was asked; preset() allows for both.
        if (id == kAudioUnitProperty_FactoryPresets) kept_ = kAuFactoryPresetCount;  // the names, made once
    }

    // Hands back what a get made the caller own.
    static void release(AudioUnitPropertyID id, const std::vector<uint8_t>& buffer, UInt32 size) {
        // Releases the reference stored at an offset, if the returned size covers it completely.
        // With 8-byte pointers, owned(0) on a size of 4 releases nothing, since half a pointer was
        // never handed over.
        auto owned = [&](size_t at) {
            CFTypeRef ref = nullptr;
            if (at + sizeof ref <= size) std::memcpy(&ref, buffer.data() + at, sizeof ref);
            if (ref) CFRelease(ref);
        };
        switch (id) {
        case kAudioUnitProperty_ClassInfo:
        case kAudioUnitProperty_ClassInfoFromDocument:
        case kAudioUnitProperty_ElementName:
        case kAudioUnitProperty_NickName:
        case kAudioUnitProperty_FactoryPresets: owned(0); break;
        case kAudioUnitProperty_PresentPreset: owned(offsetof(AUPreset, presetName)); break;
        case kAudioUnitProperty_ParameterStringFromValue: owned(offsetof(AudioUnitParameterStringFromValue, outString)); break;
        case kAudioUnitProperty_ParameterIDName:
        case kAudioUnitProperty_ParameterClumpName: owned(offsetof(AudioUnitParameterNameInfo, outName)); break;
        case kAudioUnitProperty_ParameterInfo: {
            AudioUnitParameterInfo info;
            if (size < sizeof info) break;
            std::memcpy(&info, buffer.data(), sizeof info);
            // The names belong to the caller only when the unit sets this flag. Releasing them
            // without it would take away references the unit still counts on.
            if (info.flags & kAudioUnitParameterFlag_CFNameRelease) {
                if (info.cfNameString) CFRelease(info.cfNameString);
                // The unit's name means something only for a custom unit, so it is not touched for
                // the others.
                if (info.unit == kAudioUnitParameterUnit_CustomUnit && info.unitName) CFRelease(info.unitName);
            }
            break;
        }
        // Other properties are taken to hand over nothing. If one did, the object count in run()
        // would rise and report it.
        default: break;
        }
    }

    // A state dictionary drawn from the input: the standard keys, each
    // maybe missing, of its type or another, with state bytes or not.
    void restore(FuzzedDataProvider& in) {
        // Created with the CoreFoundation callbacks, so the dictionary retains its keys and values
        // and the local references can be released right after each insertion.
        CFMutableDictionaryRef state =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        static const char* const keys[] = {"version", "type", "subtype", "manufacturer", "name", "data", "part"};
        for (const char* key : keys) {
            if (!in.ConsumeBool()) continue;
            CFTypeRef value = nullptr;
            switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0: {
                // Mixes the numbers a matching state would carry with a few that do not match.
                // They are drawn for any key, so a right number can also stand under the wrong
                // one.
                static const SInt32 numbers[] = {0, 1, SInt32(kAudioUnitType_Effect), SInt32(kAuSubtype),
                                                 SInt32(kAuManufacturer), -1};
                const SInt32 number = in.ConsumeBool() ? in.PickValueInArray(numbers) : in.ConsumeIntegral<SInt32>();
                value = CFNumberCreate(nullptr, kCFNumberSInt32Type, &number);
                break;
            }
            case 1: {
                // Half the time a well-formed pair of floats, otherwise 0 to 12 raw bytes, so
                // lengths other than 8 occur as well.
                std::vector<uint8_t> bytes = in.ConsumeBool() ? stateBytes(pickFloat(in), pickFloat(in))
                                                              : in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 12));
                value = CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
                break;
            }
            case 2: {
                const Float64 real = in.ConsumeFloatingPoint<double>();
                value = CFNumberCreate(nullptr, kCFNumberFloat64Type, &real);
                break;
            }
            default:
                value = CFStringCreateWithCString(nullptr, in.ConsumeRandomLengthString(16).c_str(), kCFStringEncodingUTF8);
                break;
            }
            // A string of invalid UTF-8 yields null, which cannot be stored; the key is then left
            // out.
            if (!value) continue;
            CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
            CFDictionarySetValue(state, name, value);
            CFRelease(name);
            CFRelease(value);
        }
        const UInt32 size = in.ConsumeIntegralInRange<int>(0, 7) ? 8 : in.ConsumeIntegralInRange<UInt32>(0, 16);
        // The property's value is the reference itself, so the unit gets the address of this
        // variable and not of the dictionary.
        CFPropertyListRef ref = state;
        same([&](Side& s) { return s.unit->setProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &ref, size); },
             "ClassInfo");
        // Gives up the program's reference; whatever the unit still uses afterwards must be held
        // by its own.
        CFRelease(state);
        kept_ = 2;  // each twin may hold the state's name
    }

    // A preset chosen as a host's menu or a session chooses one: a factory
    // preset's number, a user preset's or neither, with a name, none or
    // another object in its place.
    void preset(FuzzedDataProvider& in) {
        static const SInt32 numbers[] = {0, 1, -1, -2, INT32_MAX, INT32_MIN};
        const SInt32 number = in.ConsumeBool() ? in.PickValueInArray(numbers) : in.ConsumeIntegral<SInt32>();
        CFTypeRef name = nullptr;
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            name = CFStringCreateWithCString(nullptr, in.ConsumeRandomLengthString(16).c_str(), kCFStringEncodingUTF8);
            break;
        // An object of the wrong type where a string belongs, to see how the unit treats a name
        // that is no string.
        case 1: name = CFNumberCreate(nullptr, kCFNumberSInt32Type, &number); break;
        default: break;
        }
        // Read from the first twin only; run() has already found the two equal after the previous
        // step.
        const std::vector<float> before = a_.values();
        const AUPreset record{number, static_cast<CFStringRef>(name)};
        // Written by both calls and so left with the second twin's answer, which same() has shown
        // to equal the first's.
        OSStatus answer = noErr;
        same([&](Side& s) { return answer = s.unit->set(kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, record); },
             "PresentPreset");
        // An accepted number of 0 or more must put Gain at 1 and Bias at 0. A refusal or a
        // negative number must leave both where they were.
        if (answer == noErr && number >= 0)
            FUZZ_CHECK(a_.values() == std::vector<float>({1.0f, 0.0f}), "the default preset left values elsewhere");
        else
            FUZZ_CHECK(a_.values() == before, "a refused preset or a user preset moved values");
        if (name) CFRelease(name);
        // The name is one object however many twins hold it, so it counts once, while each twin
        // makes its own factory names: a preset count of 1 would allow 3.
        kept_ = 1 + 2 * long(kAuFactoryPresetCount);  // the name both twins took, and each one's factory names
    }

    void render(FuzzedDataProvider& in) {
        // Half the renders stay within 1500 frames and the other half may reach 9000, so large
        // requests occur too.
        const UInt32 frames = in.ConsumeIntegralInRange<UInt32>(0, in.ConsumeBool() ? 1500 : 9000);
        const uint32_t channels = pickChannels(in);
        // Usually one buffer for each channel of the signal; in one draw of eight the count is
        // independent, so the list may not fit the format.
        const uint32_t buffers = in.ConsumeIntegralInRange<int>(0, 7) ? channels : in.ConsumeIntegralInRange<uint32_t>(0, 3);
        const bool unitBuffers = in.ConsumeBool();
        // One render in sixteen declares its buffers a sample too small.
        const bool shortBuffer = in.ConsumeIntegralInRange<int>(0, 15) == 0;
        // Drawn once, before the loop, and fed to each side's source, so both hear identical
        // samples.
        std::vector<std::vector<float>> signal(channels, std::vector<float>(frames));
        for (auto& channel : signal)
            for (float& sample : channel) sample = pickSample(in);
        const std::vector<AudioUnitParameterEvent> list = in.ConsumeBool() ? events(in) : std::vector<AudioUnitParameterEvent>{};
        std::vector<float> outputs[2];
        OSStatus statuses[2];
        for (int side = 0; side < 2; ++side) {
            Side& s = side ? b_ : a_;
            s.source->feed(signal);
            // The answer is not looked at here; an event list accepted by one twin alone would
            // show in the output or the state.
            if (!list.empty()) s.unit->scheduleParameters(list.data(), UInt32(list.size()));
            // The record is declared with a single buffer at its end, so the list needs memory
            // sized for the real count.
            std::vector<uint8_t> listBytes(audioBufferListSize(buffers));
            auto* abl = reinterpret_cast<AudioBufferList*>(listBytes.data());
            abl->mNumberBuffers = buffers;
            // Guards on both sides of each of the host's buffers.
            std::vector<std::vector<float>> own(buffers, std::vector<float>(frames + 2, guard));
            // One channel per buffer. For 512 frames the size is 2048 bytes, or 2044 when short;
            // with 0 frames it stays 0 instead of wrapping. A null pointer asks the unit for its
            // own buffer.
            for (uint32_t c = 0; c < buffers; ++c)
                abl->mBuffers[c] = {1, UInt32((frames - (shortBuffer && frames ? 1 : 0)) * sizeof(float)),
                                    unitBuffers ? nullptr : own[c].data() + 1};
            AudioTimeStamp timeStamp{};
            // frames_ moves on only after both sides have rendered, so the twins get the same
            // sample time.
            timeStamp.mSampleTime = double(frames_);
            timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
            AudioUnitRenderActionFlags flags = 0;
            // Drawn for each side, so one twin may get a flags pointer and the other null. Their
            // answers and output must agree all the same.
            statuses[side] = s.unit->renderSlice(in.ConsumeBool() ? &flags : nullptr, &timeStamp, 0, frames, abl);
            // A refused render promises nothing about the buffers, so this side adds no output;
            // the statuses are compared after the loop.
            if (statuses[side] != noErr) continue;
            FUZZ_CHECK(abl->mNumberBuffers == buffers, "the buffer list changed its count");
            for (uint32_t c = 0; c < buffers; ++c) {
                const AudioBuffer& buffer = abl->mBuffers[c];
                // Each buffer must come back with the full size, so a short buffer that is
                // accepted and left at its size fails here. The pointer is demanded even for 0
                // frames, where the host's own still points between the guards.
                FUZZ_CHECK(buffer.mData && buffer.mDataByteSize == frames * sizeof(float), "a buffer not handed back whole");
                if (!unitBuffers) {
                    FUZZ_CHECK(buffer.mData == own[c].data() + 1, "the host's buffer replaced");
                    FUZZ_CHECK(own[c].front() == guard && own[c].back() == guard, "written outside the buffer");
                }
                const auto* samples = static_cast<const float*>(buffer.mData);
                // Bypass is asked about only for a sample that is not finite, so ordinary renders
                // cost no extra property reads.
                for (UInt32 i = 0; i < frames; ++i)
                    FUZZ_CHECK(std::isfinite(samples[i]) || s.bypassed(), "output " + std::to_string(samples[i]));
                // Appends channel after channel, so the comparison below covers every channel of
                // the render in one go.
                outputs[side].insert(outputs[side].end(), samples, samples + frames);
            }
        }
        FUZZ_CHECK(statuses[0] == statuses[1], "the twins answered " + std::to_string(statuses[0]) + " and " +
                                                   std::to_string(statuses[1]));
        // Compares bits because bypass can let NaN through, which would not equal itself. The
        // empty case is handled first, as an empty vector may have no address to give memcmp.
        FUZZ_CHECK(outputs[0].size() == outputs[1].size() &&
                       (outputs[0].empty() ||
                        std::memcmp(outputs[0].data(), outputs[1].data(), outputs[0].size() * sizeof(float)) == 0),
                   "the twins differ");
        // Refused renders count too, so a program full of them still reaches the budget, and the
        // next sample time moves on.
        frames_ += frames;
    }

    Side a_, b_;
    // Serves as the sample time of the next render and as the measure against frameBudget.
    int64_t frames_ = 0;
    long kept_ = 0;  // objects the step may leave the unit holding
};

}  // namespace
}  // namespace fuzz

// Everything but the linked component is made anew for each input, so a finding can be repeated
// from its input alone. Leaving the function closes both units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::Program program;
    program.run(in);
    return 0;
}
