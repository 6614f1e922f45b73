// The property protocol: one table of what the unit answers (scopes,
// element, size, access), the checks every call makes against it, and the
// values themselves, the larger groups in their own files (properties.h).

#include "au/properties.h"

namespace {

enum Scopes : uint8_t { global = 1, input = 2, output = 4, buses = input | output, every = global | input | output };
enum class Element : uint8_t { zero, parameterId };

struct Property {
    AudioUnitPropertyID id;
    uint8_t scopes;
    Element element;
    UInt32 size;  // 0: depends on the scope (ParameterList, SupportedNumChannels)
    bool writable;
};

// Every property the unit answers; any other is InvalidProperty, whatever
// the scope. SampleRate and StreamFormat on the global scope are the
// output's.
const Property properties[] = {
    {kAudioUnitProperty_ClassInfo, global, Element::zero, sizeof(CFPropertyListRef), true},
    {kAudioUnitProperty_MakeConnection, input, Element::zero, sizeof(AudioUnitConnection), true},
    {kAudioUnitProperty_SampleRate, every, Element::zero, sizeof(Float64), true},
    {kAudioUnitProperty_ParameterList, every, Element::zero, 0, false},
    {kAudioUnitProperty_ParameterInfo, global, Element::parameterId, sizeof(AudioUnitParameterInfo), false},
    {kAudioUnitProperty_StreamFormat, every, Element::zero, sizeof(AudioStreamBasicDescription), true},
    {kAudioUnitProperty_ElementCount, every, Element::zero, sizeof(UInt32), false},
    {kAudioUnitProperty_Latency, global, Element::zero, sizeof(Float64), false},
    {kAudioUnitProperty_SupportedNumChannels, global, Element::zero, 0, false},
    {kAudioUnitProperty_MaximumFramesPerSlice, global, Element::zero, sizeof(UInt32), true},
    {kAudioUnitProperty_TailTime, global, Element::zero, sizeof(Float64), false},
    {kAudioUnitProperty_BypassEffect, global, Element::zero, sizeof(UInt32), true},
    {kAudioUnitProperty_LastRenderError, global, Element::zero, sizeof(OSStatus), false},
    {kAudioUnitProperty_SetRenderCallback, input, Element::zero, sizeof(AURenderCallbackStruct), true},
    {kAudioUnitProperty_FactoryPresets, global, Element::zero, sizeof(CFArrayRef), false},
    {kAudioUnitProperty_InPlaceProcessing, global, Element::zero, sizeof(UInt32), true},
    {kAudioUnitProperty_ElementName, buses, Element::zero, sizeof(CFStringRef), false},
    {kAudioUnitProperty_ParameterStringFromValue, global, Element::zero, sizeof(AudioUnitParameterStringFromValue),
     false},
    {kAudioUnitProperty_PresentPreset, global, Element::zero, sizeof(AUPreset), true},
    {kAudioUnitProperty_ParameterValueFromString, global, Element::zero, sizeof(AudioUnitParameterValueFromString),
     false},
    {kAudioUnitProperty_ShouldAllocateBuffer, buses, Element::zero, sizeof(UInt32), true},
};

UInt32 scopeBit(AudioUnitScope scope) {
    switch (scope) {
        case kAudioUnitScope_Global: return global;
        case kAudioUnitScope_Input: return input;
        case kAudioUnitScope_Output: return output;
        default: return 0;
    }
}

// The bus side a scope names; the global scope stands for the output.
AuSide sideOf(AudioUnitScope scope) { return scope == kAudioUnitScope_Input ? kAuInput : kAuOutput; }

// The row for `id` and the value's size at `scope`, or the error for a
// property the unit has not, a scope or element it has not there, or an
// unknown parameter.
OSStatus lookUp(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const Property** row,
                UInt32* size) {
    const Property* found = nullptr;
    for (const Property& property : properties)
        if (property.id == id) found = &property;
    if (!found) return kAudioUnitErr_InvalidProperty;
    if (!(found->scopes & scopeBit(scope))) return kAudioUnitErr_InvalidScope;
    if (found->element == Element::parameterId) {
        if (parameterDataPosition(element) < 0) return kAudioUnitErr_InvalidParameter;
    } else if (element != 0) {
        return kAudioUnitErr_InvalidElement;
    }
    *row = found;
    if (id == kAudioUnitProperty_ParameterList)
        *size = scope == kAudioUnitScope_Global ? kParameterCount * sizeof(AudioUnitParameterID) : 0;
    else if (id == kAudioUnitProperty_SupportedNumChannels)
        *size = kAuVariantCount * sizeof(AUChannelInfo);
    else
        *size = found->size;
    return noErr;
}

// The largest value the table has: ParameterInfo.
union Value {
    CFPropertyListRef classInfo;
    AudioUnitConnection connection;
    Float64 seconds;
    AudioUnitParameterID ids[kParameterCount];
    AudioUnitParameterInfo parameterInfo;
    AudioStreamBasicDescription format;
    UInt32 word;
    OSStatus status;
    AUChannelInfo channels[kAuVariantCount];
    AURenderCallbackStruct callback;
    CFStringRef string;
    CFArrayRef presets;
    AudioUnitParameterStringFromValue stringFromValue;
    AudioUnitParameterValueFromString valueFromString;
    AUPreset preset;
};

// The value of a looked-up property into `value`; in/out properties find
// the caller's fields there already.
OSStatus readValue(AuInstance* instance, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                   Value* value) {
    const AuSide side = sideOf(scope);
    switch (id) {
        case kAudioUnitProperty_ClassInfo: return auCopyClassInfo(instance, &value->classInfo);
        case kAudioUnitProperty_MakeConnection: value->connection = instance->connection; return noErr;
        case kAudioUnitProperty_SampleRate: value->seconds = instance->format[side].mSampleRate; return noErr;
        case kAudioUnitProperty_ParameterList:
            if (scope == kAudioUnitScope_Global) auParameterList(value->ids);
            return noErr;
        case kAudioUnitProperty_ParameterInfo: return auParameterInfo(element, &value->parameterInfo);
        case kAudioUnitProperty_StreamFormat: value->format = instance->format[side]; return noErr;
        case kAudioUnitProperty_ElementCount: value->word = 1; return noErr;
        // None, as the VST3 processor reports: latency and tail of 0 samples.
        case kAudioUnitProperty_Latency:
        case kAudioUnitProperty_TailTime: value->seconds = 0.0; return noErr;
        case kAudioUnitProperty_SupportedNumChannels:
            for (uint32_t v = 0; v < kAuVariantCount; ++v) {
                const SInt16 channels = static_cast<SInt16>(auVariants[v].channels);
                value->channels[v] = AUChannelInfo{channels, channels};
            }
            return noErr;
        case kAudioUnitProperty_MaximumFramesPerSlice: value->word = instance->maxFrames; return noErr;
        case kAudioUnitProperty_BypassEffect:
            value->word = __atomic_load_n(&instance->bypass, __ATOMIC_RELAXED);
            return noErr;
        case kAudioUnitProperty_LastRenderError:
            value->status = __atomic_exchange_n(&instance->lastRenderError, noErr, __ATOMIC_RELAXED);
            return noErr;
        case kAudioUnitProperty_SetRenderCallback: value->callback = instance->callback; return noErr;
        case kAudioUnitProperty_FactoryPresets: return auCopyFactoryPresets(instance, &value->presets);
        case kAudioUnitProperty_InPlaceProcessing:
            value->word = __atomic_load_n(&instance->inPlace, __ATOMIC_RELAXED);
            return noErr;
        case kAudioUnitProperty_ElementName:
            value->string = auCopyString(side == kAuInput ? "Input" : "Output");
            return value->string ? noErr : kAudio_MemFullError;
        case kAudioUnitProperty_ParameterStringFromValue: return auStringFromValue(instance, &value->stringFromValue);
        case kAudioUnitProperty_PresentPreset:
            value->preset.presetNumber = instance->presetNumber;
            if (instance->presetName)
                value->preset.presetName = static_cast<CFStringRef>(CFRetain(instance->presetName));
            else
                value->preset.presetName = auCopyString("Untitled");
            return value->preset.presetName ? noErr : kAudio_MemFullError;
        case kAudioUnitProperty_ParameterValueFromString: return auValueFromString(&value->valueFromString);
        case kAudioUnitProperty_ShouldAllocateBuffer: value->word = instance->shouldAllocate[side]; return noErr;
        default: return kAudioUnitErr_InvalidProperty;
    }
}

// Properties that only an uninitialized unit takes, unless the value is
// the one it has.
OSStatus refuseWhileInitialized(const AuInstance* instance) {
    return instance->initialized ? kAudioUnitErr_Initialized : noErr;
}

// A UInt32 flag of 0 or 1.
OSStatus flagValue(const void* data, UInt32* flag) {
    UInt32 word;
    __builtin_memcpy(&word, data, sizeof word);
    if (word > 1) return kAudioUnitErr_InvalidPropertyValue;
    *flag = word;
    return noErr;
}

OSStatus writeValue(AuInstance* instance, AudioUnitPropertyID id, AudioUnitScope scope, const void* data) {
    const AuSide side = sideOf(scope);
    switch (id) {
        case kAudioUnitProperty_ClassInfo: {
            CFPropertyListRef dictionary;
            __builtin_memcpy(&dictionary, data, sizeof dictionary);
            return auSetClassInfo(instance, dictionary);
        }
        case kAudioUnitProperty_MakeConnection: {
            AudioUnitConnection connection;
            __builtin_memcpy(&connection, data, sizeof connection);
            return auSetConnection(instance, connection);
        }
        case kAudioUnitProperty_SampleRate: {
            Float64 rate;
            __builtin_memcpy(&rate, data, sizeof rate);
            return auSetSampleRate(instance, side, rate);
        }
        case kAudioUnitProperty_StreamFormat: {
            AudioStreamBasicDescription format{};
            __builtin_memcpy(&format, data, kAudioStreamBasicDescriptionSetSize);
            return auSetStreamFormat(instance, side, format);
        }
        case kAudioUnitProperty_MaximumFramesPerSlice: {
            UInt32 frames;
            __builtin_memcpy(&frames, data, sizeof frames);
            return auSetMaximumFrames(instance, frames);
        }
        case kAudioUnitProperty_BypassEffect: {
            UInt32 bypass;
            if (const OSStatus status = flagValue(data, &bypass)) return status;
            const UInt32 was = __atomic_exchange_n(&instance->bypass, bypass, __ATOMIC_RELAXED);
            // Leaving bypass starts from silence, not from what the engine held before it.
            if (was && !bypass && instance->initialized)
                __atomic_store_n(&instance->resetRequested, 1, __ATOMIC_RELEASE);
            return noErr;
        }
        case kAudioUnitProperty_SetRenderCallback: {
            AURenderCallbackStruct callback;
            __builtin_memcpy(&callback, data, sizeof callback);
            return auSetRenderCallback(instance, callback);
        }
        case kAudioUnitProperty_InPlaceProcessing: {
            UInt32 inPlace;
            if (const OSStatus status = flagValue(data, &inPlace)) return status;
            __atomic_store_n(&instance->inPlace, inPlace, __ATOMIC_RELAXED);
            return noErr;
        }
        case kAudioUnitProperty_PresentPreset: {
            AUPreset preset;
            __builtin_memcpy(&preset, data, sizeof preset);
            if (preset.presetNumber >= 0) return auSelectFactoryPreset(instance, preset.presetNumber);
            // A user preset is a name for the current values.
            if (!preset.presetName || CFGetTypeID(preset.presetName) != CFStringGetTypeID())
                return kAudioUnitErr_InvalidPropertyValue;
            CFRetain(preset.presetName);
            if (instance->presetName) CFRelease(instance->presetName);
            instance->presetName = preset.presetName;
            instance->presetNumber = preset.presetNumber;
            return noErr;
        }
        case kAudioUnitProperty_ShouldAllocateBuffer: {
            UInt32 allocate;
            if (const OSStatus status = flagValue(data, &allocate)) return status;
            if (allocate == instance->shouldAllocate[side]) return noErr;
            if (const OSStatus status = refuseWhileInitialized(instance)) return status;
            instance->shouldAllocate[side] = allocate;
            return noErr;
        }
        default: return kAudioUnitErr_PropertyNotWritable;
    }
}

}  // namespace

// Unknown properties, scopes and elements write size 0 and not writable
// too. [set-up thread, opened]
OSStatus auGetPropertyInfo(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                           UInt32* outDataSize, Boolean* outWritable) {
    if (outDataSize) *outDataSize = 0;
    if (outWritable) *outWritable = 0;
    AuInstance* instance = auInstance(self);
    if (!instance || !instance->opened) return kAudio_ParamError;
    const Property* row;
    UInt32 size;
    if (const OSStatus status = lookUp(id, scope, element, &row, &size)) return status;
    if (outDataSize) *outDataSize = size;
    if (outWritable) *outWritable = row->writable ? 1 : 0;
    return noErr;
}

// The caller's buffer must hold the whole value; a larger one gets the
// value and its size back in *ioDataSize. Values that carry a CF object
// hand it over +1. On an error *ioDataSize is 0 and the buffer untouched.
// [set-up thread, opened]
OSStatus auGetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                       void* outData, UInt32* ioDataSize) {
    if (!ioDataSize) return kAudio_ParamError;
    if (!outData) return auGetPropertyInfo(self, id, scope, element, ioDataSize, nullptr);
    const UInt32 room = *ioDataSize;
    *ioDataSize = 0;
    AuInstance* instance = auInstance(self);
    if (!instance || !instance->opened || room == 0) return kAudio_ParamError;
    const Property* row;
    UInt32 size;
    if (const OSStatus status = lookUp(id, scope, element, &row, &size)) return status;
    if (room < size) return kAudio_ParamError;
    Value value{};
    __builtin_memcpy(&value, outData, size);
    if (const OSStatus status = readValue(instance, id, scope, element, &value)) return status;
    __builtin_memcpy(outData, &value, size);
    *ioDataSize = size;
    return noErr;
}

// Every value is checked before anything changes; after a change the
// property's listeners hear of it. A null value with size 0 would remove
// one, which no property here supports. [set-up thread, opened]
OSStatus auSetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                       const void* data, UInt32 size) {
    AuInstance* instance = auInstance(self);
    if (!instance || !instance->opened || !data || size == 0) return kAudio_ParamError;
    const Property* row;
    UInt32 expected;
    if (const OSStatus status = lookUp(id, scope, element, &row, &expected)) return status;
    if (!row->writable) return kAudioUnitErr_PropertyNotWritable;
    // A stream format may leave out its last, reserved word.
    if (id == kAudioUnitProperty_StreamFormat) expected = kAudioStreamBasicDescriptionSetSize;
    if (size < expected) return kAudio_ParamError;
    if (const OSStatus status = writeValue(instance, id, scope, data)) return status;
    auNotifyListeners(instance, id, scope, element);
    if (id == kAudioUnitProperty_ClassInfo)
        auNotifyListeners(instance, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0);
    // A factory preset moved the parameters themselves: hosts read them again.
    if (id == kAudioUnitProperty_PresentPreset && instance->presetNumber >= 0)
        auNotifyListeners(instance, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0);
    return noErr;
}
