// Gain and Bias as Audio Unit parameters: the VST3 parameter IDs, in the
// VST3 controller's order, with their names, ranges and defaults from the
// shared table, and their value texts.

#include "au/properties.h"
#include "core/rounded_text.h"

// The unit each engine parameter is shown in: Gain is a linear factor,
// Bias a plain number.
static UInt32 unitOf(uint64_t engineIndex) {
    return engineIndex == 0 ? kAudioUnitParameterUnit_LinearGain : kAudioUnitParameterUnit_Generic;
}

// Readable, writable, with a CF name the host releases and texts of its own.
inline constexpr UInt32 parameterFlags = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                                         kAudioUnitParameterFlag_HasCFNameString |
                                         kAudioUnitParameterFlag_CFNameRelease |
                                         kAudioUnitParameterFlag_ValuesHaveStrings;

// Room for any value text and its NUL: the longest, a finite double's, has
// 309 integer digits.
inline constexpr uint32_t kValueTextBytes = 320;

void auParameterList(AudioUnitParameterID* ids) {
    for (int32_t i = 0; i < kParameterCount; ++i) ids[i] = parameterInfo[i].id;
}

OSStatus auParameterInfo(AudioUnitParameterID id, AudioUnitParameterInfo* info) {
    const int32_t index = parameterLookupId(id);
    if (index < 0) return kAudioUnitErr_InvalidParameter;
    const ParameterInfo& table = parameterInfo[index];
    const ParameterData& data = parameterInData[parameterInfoToDataIndex[index]];
    AudioUnitParameterInfo filled{};
    uint32_t length = 0;
    while (table.title[length] && length + 1 < sizeof filled.name) {
        filled.name[length] = table.title[length] < 0x80 ? static_cast<char>(table.title[length]) : '?';
        ++length;
    }
    filled.cfNameString = auCopyString(table.title);
    if (!filled.cfNameString) return kAudio_MemFullError;
    filled.unit = unitOf(data.index);
    filled.minValue = static_cast<float>(data.min);
    filled.maxValue = static_cast<float>(data.max);
    filled.defaultValue = static_cast<float>(data.defaultValue);
    filled.flags = parameterFlags;
    *info = filled;
    return noErr;
}

// The value rounded to hundredths (core/rounded_text.h), as the CLAP
// binding shows it (the current value when the host gives none), neither
// adjusted nor clamped, +1: a text auValueFromString reads back to a value
// with the same text.
OSStatus auStringFromValue(AuInstance* instance, AudioUnitParameterStringFromValue* io) {
    const int32_t data = parameterDataPosition(io->inParamID);
    if (data < 0) return kAudioUnitErr_InvalidParameter;
    const float value = io->inValue ? *io->inValue : auValue(instance, data);
    char text[kValueTextBytes];
    if (!roundedValueText(static_cast<double>(value), text, sizeof text)) return kAudioUnitErr_InvalidPropertyValue;
    io->outString = auCopyString(text);
    return io->outString ? noErr : kAudio_MemFullError;
}

// As far as the text is a number, never refused for what follows, and
// clamped to the range; a text that does not start with a number, is no
// CFString or is longer than any value text is refused, so a typo leaves
// the value alone.
OSStatus auValueFromString(AudioUnitParameterValueFromString* io) {
    const int32_t data = parameterDataPosition(io->inParamID);
    if (data < 0) return kAudioUnitErr_InvalidParameter;
    if (!io->inString || CFGetTypeID(io->inString) != CFStringGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
    char text[kValueTextBytes];
    double plain;
    if (!CFStringGetCString(io->inString, text, sizeof text, kCFStringEncodingUTF8) ||
        !roundedValueFromText(data, text, &plain))
        return kAudioUnitErr_InvalidPropertyValue;
    io->outValue = static_cast<float>(plain);
    return noErr;
}
