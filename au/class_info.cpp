// ClassInfo, the state as hosts save it in sessions and .aupreset files: a
// dictionary of the standard keys (version, type, subtype, manufacturer,
// name) and, under "data", the 8 state bytes every format writes
// (core/state_format.h). Keys are made at run time and released after use.

#include "au/properties.h"
#include "core/parameter_intake.h"
#include "core/state_format.h"

namespace {

// The dictionary's state-format version: 0, the only one there is.
inline constexpr SInt32 classInfoVersion = 0;

struct Keys {
    enum { version, type, subtype, manufacturer, name, data, part, count };
    CFStringRef key[count];
    bool made;

    Keys() : key{}, made(true) {
        static const char* const texts[count] = {"version", "type", "subtype", "manufacturer",
                                                 "name",    "data", "part"};
        for (int i = 0; i < count; ++i) made = (key[i] = auCopyString(texts[i])) && made;
    }
    ~Keys() {
        for (CFStringRef k : key)
            if (k) CFRelease(k);
    }
};

// Sets `key` to `value` and drops the caller's reference; false, with
// nothing set, when `value` could not be made.
bool put(CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value) {
    if (!value) return false;
    CFDictionarySetValue(dictionary, key, value);
    CFRelease(value);
    return true;
}

bool putNumber(CFMutableDictionaryRef dictionary, CFStringRef key, SInt32 number) {
    return put(dictionary, key, CFNumberCreate(nullptr, kCFNumberSInt32Type, &number));
}

// The SInt32 under `key`; false when it is missing, no number or not one
// that fits.
bool numberAt(CFDictionaryRef dictionary, CFStringRef key, SInt32* number) {
    const void* value = CFDictionaryGetValue(dictionary, key);
    if (!value || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
    return CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, number);
}

}  // namespace

OSStatus auCopyClassInfo(AuInstance* instance, CFPropertyListRef* out) {
    Keys keys;
    if (!keys.made) return kAudio_MemFullError;
    float values[kParameterCount];
    for (int32_t j = 0; j < kParameterCount; ++j) values[j] = auValue(instance, j);
    unsigned char bytes[kStateSize];
    stateEncode(values, bytes);
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    if (!dictionary) return kAudio_MemFullError;
    CFStringRef name = instance->presetName ? static_cast<CFStringRef>(CFRetain(instance->presetName))
                                            : auCopyString("Untitled");
    const bool filled = putNumber(dictionary, keys.key[Keys::version], classInfoVersion) &&
                        putNumber(dictionary, keys.key[Keys::type], static_cast<SInt32>(kAudioUnitType_Effect)) &&
                        putNumber(dictionary, keys.key[Keys::subtype], static_cast<SInt32>(kAuSubtype)) &&
                        putNumber(dictionary, keys.key[Keys::manufacturer], static_cast<SInt32>(kAuManufacturer)) &&
                        put(dictionary, keys.key[Keys::name], name) &&
                        put(dictionary, keys.key[Keys::data], CFDataCreate(nullptr, bytes, kStateSize));
    if (!filled) {
        if (name && !CFDictionaryContainsKey(dictionary, keys.key[Keys::name])) CFRelease(name);
        CFRelease(dictionary);
        return kAudio_MemFullError;
    }
    *out = dictionary;
    return noErr;
}

// Refused with InvalidPropertyValue, nothing changed: anything but a
// dictionary; one with a "part" (not a global state), a version other than
// 0, a missing or non-number type, a subtype or manufacturer other than
// this unit's, a "data" that is no CFData of exactly the 8 state bytes or
// holds a NaN, or a "name" that is no string. A missing name is "Untitled".
// The values are brought into range and reach the engine at its next
// slice; the dictionary stays the caller's.
OSStatus auSetClassInfo(AuInstance* instance, CFPropertyListRef state) {
    if (!state || CFGetTypeID(state) != CFDictionaryGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
    CFDictionaryRef dictionary = static_cast<CFDictionaryRef>(state);
    Keys keys;
    if (!keys.made) return kAudio_MemFullError;
    SInt32 version, type, subtype, manufacturer;
    if (CFDictionaryContainsKey(dictionary, keys.key[Keys::part]) ||
        !numberAt(dictionary, keys.key[Keys::version], &version) || version != classInfoVersion ||
        !numberAt(dictionary, keys.key[Keys::type], &type) ||
        !numberAt(dictionary, keys.key[Keys::subtype], &subtype) || subtype != static_cast<SInt32>(kAuSubtype) ||
        !numberAt(dictionary, keys.key[Keys::manufacturer], &manufacturer) ||
        manufacturer != static_cast<SInt32>(kAuManufacturer))
        return kAudioUnitErr_InvalidPropertyValue;
    const void* data = CFDictionaryGetValue(dictionary, keys.key[Keys::data]);
    if (!data || CFGetTypeID(data) != CFDataGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
    CFDataRef bytes = static_cast<CFDataRef>(data);
    float stored[kParameterCount];
    if (CFDataGetLength(bytes) != kStateSize || !CFDataGetBytePtr(bytes) || !stateDecode(CFDataGetBytePtr(bytes), stored))
        return kAudioUnitErr_InvalidPropertyValue;
    const void* name = CFDictionaryGetValue(dictionary, keys.key[Keys::name]);
    if (name && CFGetTypeID(name) != CFStringGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;

    for (int32_t j = 0; j < kParameterCount; ++j) auStoreValue(instance, j, parameterFromState(j, stored[j]));
    if (name) CFRetain(name);
    if (instance->presetName) CFRelease(instance->presetName);
    instance->presetName = static_cast<CFStringRef>(name);
    instance->presetNumber = -1;
    return noErr;
}
