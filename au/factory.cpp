// The component's one export, the factory its Info.plist names, and the
// record it returns: Open, Close and the selector lookup.

#include "au/instance.h"
#include "module/export.h"
#include "module/platform.h"

// The canonical float format: one 32-bit float per channel buffer.
static AudioStreamBasicDescription defaultFormat(uint32_t channels) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = kAuDefaultSampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsCanonicalFloat;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

// Keeps the host's handle and puts every setting at its default; nothing is
// allocated here, so opening is cheap. A second Open is refused (the first
// one's Close still comes). [set-up thread, after the factory]
static OSStatus componentOpen(void* self, AudioComponentInstance handle) {
    AuInstance* instance = auInstance(self);
    if (!instance) return kAudio_ParamError;
    if (instance->opened) return kAudioUnitErr_Initialized;
    instance->handle = handle;
    const uint32_t channels = auVariants[kAuDefaultVariant].channels;
    instance->format[kAuInput] = defaultFormat(channels);
    instance->format[kAuOutput] = defaultFormat(channels);
    instance->shouldAllocate[kAuInput] = 1;
    instance->shouldAllocate[kAuOutput] = 1;
    instance->maxFrames = kAuDefaultMaxFrames;
    instance->inPlace = 1;
    instance->presetNumber = -1;
    for (int32_t j = 0; j < kParameterCount; ++j)
        instance->values[j] = __builtin_bit_cast(uint32_t, static_cast<float>(parameterInData[j].defaultValue));
    instance->opened = 1;
    return noErr;
}

// [set-up thread, opened]
static OSStatus componentClose(void* self) {
    AuInstance* instance = auInstance(self);
    if (!instance) return kAudio_ParamError;
    auReleaseBuffers(instance);
    if (instance->presetName) CFRelease(instance->presetName);
    auReleaseFactoryPresets(instance);
    free(instance);
    return noErr;
}

template <class Method>
static AudioComponentMethod method(Method function) {
    return reinterpret_cast<AudioComponentMethod>(function);
}

// Every method an effect answers; the host casts each back to its own
// prototype. Process, ComplexRender and the instrument and output-unit
// selectors have none. [any thread]
static AudioComponentMethod componentLookup(SInt16 selector) {
    switch (selector) {
        case kAudioUnitInitializeSelect: return method(auInitialize);
        case kAudioUnitUninitializeSelect: return method(auUninitialize);
        case kAudioUnitGetPropertyInfoSelect: return method(auGetPropertyInfo);
        case kAudioUnitGetPropertySelect: return method(auGetProperty);
        case kAudioUnitSetPropertySelect: return method(auSetProperty);
        case kAudioUnitGetParameterSelect: return method(auGetParameter);
        case kAudioUnitSetParameterSelect: return method(auSetParameter);
        case kAudioUnitResetSelect: return method(auReset);
        case kAudioUnitAddPropertyListenerSelect: return method(auAddPropertyListener);
        case kAudioUnitRemovePropertyListenerSelect: return method(auRemovePropertyListener);
        case kAudioUnitRenderSelect: return method(auRender);
        case kAudioUnitAddRenderNotifySelect: return method(auAddRenderNotify);
        case kAudioUnitRemoveRenderNotifySelect: return method(auRemoveRenderNotify);
        case kAudioUnitScheduleParametersSelect: return method(auScheduleParameters);
        case kAudioUnitRemovePropertyListenerWithUserDataSelect: return method(auRemovePropertyListenerWithUserData);
        default: return nullptr;
    }
}

// A fresh record per instance, for emberdrive's description only (a null one
// is taken as that); everything else waits for Open. Null when the
// description names another component or memory runs out. [set-up thread]
extern "C" EMBERDRIVE_EXPORT AudioComponentPlugInInterface* emberdriveAudioUnitFactory(
    const AudioComponentDescription* description) {
    if (description && (description->componentType != kAudioUnitType_Effect ||
                        description->componentSubType != kAuSubtype ||
                        description->componentManufacturer != kAuManufacturer))
        return nullptr;
    AuInstance* instance = static_cast<AuInstance*>(malloc(sizeof(AuInstance)));
    if (!instance) return nullptr;
    __builtin_memset(instance, 0, sizeof *instance);
    instance->plugin.Open = componentOpen;
    instance->plugin.Close = componentClose;
    instance->plugin.Lookup = componentLookup;
    instance->plugin.reserved = nullptr;
    return &instance->plugin;
}
