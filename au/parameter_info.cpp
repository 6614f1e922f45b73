// Gain and Bias as Audio Unit parameters: the VST3 parameter IDs, in the
// VST3 controller's order, with their names, ranges and defaults from the
// shared table, and their value texts.

#include "au/properties.h"
#include "core/value_text.h"
#include "module/platform.h"
#include "params/tchar_to_d.h"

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

// The VST3 controller's text of the value (the current one when the host
// gives none), neither adjusted nor clamped, +1.
OSStatus auStringFromValue(AuInstance* instance, AudioUnitParameterStringFromValue* io) {
    const int32_t data = parameterDataPosition(io->inParamID);
    if (data < 0) return kAudioUnitErr_InvalidParameter;
    const float value = io->inValue ? *io->inValue : auValue(instance, data);
    char16 text[kValueTextUnits];
    valueTextFormat(static_cast<double>(value), text);
    io->outString = auCopyString(text);
    return io->outString ? noErr : kAudio_MemFullError;
}

static bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Read as TCharToD reads the VST3 controller's typed texts: as far as the
// text is a number, not clamped. A text that is no CFString or does not
// fit the buffer is refused.
OSStatus auValueFromString(AudioUnitParameterValueFromString* io) {
    if (parameterDataPosition(io->inParamID) < 0) return kAudioUnitErr_InvalidParameter;
    if (!io->inString || CFGetTypeID(io->inString) != CFStringGetTypeID()) return kAudioUnitErr_InvalidPropertyValue;
    char bytes[kValueTextUnits];
    if (!CFStringGetCString(io->inString, bytes, sizeof bytes, kCFStringEncodingUTF8))
        return kAudioUnitErr_InvalidPropertyValue;
    char16 units[kValueTextUnits];
    size_t length = 0;
    while (isNumberByte(bytes[length])) {
        units[length] = static_cast<char16>(bytes[length]);
        ++length;
    }
    units[length] = 0;
    double read = 0.0;
    TCharToD(units, &read);
    io->outValue = static_cast<float>(read);
    return noErr;
}
