#pragma once
// One Audio Unit instance: the record the factory hands the host, the
// engine, the formats and the input source, and the parameter values.
//
// Threads: set-up calls (properties, Initialize, listeners) come one at a
// time and own everything but what the render thread owns: the engine's
// values, the scheduled events and the buffers' contents while initialized.
// The two meet only in atomic words: the parameter values and their changed
// mask (any thread writes them, the render thread takes them at a slice's
// start), the reset request and the last render error.

#include <stdint.h>

#include "abi/audiounit.h"
#include "dsp/linked_engine.h"
#include "params/parameters.h"

// The component's identity, fixed for ever: hosts store it in sessions.
inline constexpr OSType kAuSubtype = auFourCC("Embr");
inline constexpr OSType kAuManufacturer = auFourCC("Tnnr");

// One published channel configuration: the same count in and out.
struct AuVariant {
    uint32_t channels;
};
inline constexpr uint32_t kAuVariantCount = 2;
extern const AuVariant auVariants[kAuVariantCount];  // mono, stereo
inline constexpr uint32_t kAuDefaultVariant = 1;     // stereo, as hosts expect by default

// The variant `in` and `out` channels run as, or null for a pair no
// variant publishes.
const AuVariant* auVariantFor(uint32_t in, uint32_t out);
// Whether some variant has `channels` on a side.
bool auChannelCountPublished(uint32_t channels);

inline constexpr UInt32 kAuDefaultMaxFrames = 1156;
inline constexpr UInt32 kAuLargestMaxFrames = 65536;
inline constexpr Float64 kAuDefaultSampleRate = 44100.0;
inline constexpr uint32_t kAuMaxListeners = 64;
inline constexpr uint32_t kAuMaxRenderNotifies = 16;
inline constexpr uint32_t kAuMaxScheduled = 256;
inline constexpr uint32_t kAuFactoryPresetCount = 1;

enum AuSide : uint32_t { kAuInput = 0, kAuOutput = 1 };

struct AuListener {
    AudioUnitPropertyID id;
    AudioUnitPropertyListenerProc proc;
    void* refCon;
};

struct AuRenderNotify {
    AURenderCallback proc;
    void* refCon;
};

// A parameter change for the coming slice, at its frame; `data` is the
// parameter's data position.
struct AuScheduled {
    UInt32 offset;
    int32_t data;
    float value;
};

struct AuInstance {
    AudioComponentPlugInInterface plugin;  // first: `self` is its address
    AudioComponentInstance handle;         // the host's, from Open; never dereferenced
    uint8_t opened;
    uint8_t initialized;

    // Set-up state
    AudioStreamBasicDescription format[2];  // by AuSide
    UInt32 shouldAllocate[2];               // by AuSide
    UInt32 maxFrames;
    UInt32 bypass;
    UInt32 inPlace;  // answered only: the engine runs in place whenever the caller's buffers are the input's
    AURenderCallbackStruct callback;    // the input callback, or a null proc
    AudioUnitConnection connection;     // the input connection, or a null source
    SInt32 presetNumber;
    CFStringRef presetName;             // held +1, or null for "Untitled"
    AUPreset factoryPresets[kAuFactoryPresetCount];  // what FactoryPresets' array points at; names +1 once made
    AuListener listeners[kAuMaxListeners];
    uint32_t listenerCount;
    AuRenderNotify notifies[kAuMaxRenderNotifies];
    uint32_t notifyCount;

    // Allocated at Initialize for maxFrames: the input then the output
    // buffer of each channel.
    const AuVariant* variant;  // while initialized
    float* buffers;
    AudioBufferListStereo input;  // what the input pull fills

    // The render thread's own
    LinkedEngine engine;
    float sampleRate;
    float engineValues[kParameterCount];  // the engine's targets, data order
    AuScheduled scheduled[kAuMaxScheduled];  // sorted by offset
    uint32_t scheduledCount;

    // Shared words (atomic)
    uint32_t values[kParameterCount];  // bits of each plain value, data order
    uint32_t valuesChanged;            // bit j: values[j] moved since the render thread took it
    uint8_t resetRequested;
    OSStatus lastRenderError;
};

// The instance behind a method's `self`, or null for a null one.
inline AuInstance* auInstance(void* self) { return static_cast<AuInstance*>(self); }

// A property changed: every listener for `id` hears of it, with the host's
// handle. [set-up thread, opened]
void auNotifyListeners(AuInstance* instance, AudioUnitPropertyID id, AudioUnitScope scope,
                       AudioUnitElement element);

// The instance's parameter value at data position `data`. [any thread]
float auValue(const AuInstance* instance, int32_t data);
// Stores `value`, already in range, and marks it for the render thread. [any thread]
void auStoreValue(AuInstance* instance, int32_t data, float value);
// A finite plain value through the parameter intake, as SetParameter takes
// it: brought into range, and stored and marked only when it moves. [any thread]
void auIntakeValue(AuInstance* instance, int32_t data, float value);
// Every value as the engine's target, settled (Initialize and Reset). [set-up thread]
void auSettleEngine(AuInstance* instance);
// The values changed since the last slice, as the engine's targets, and a
// requested reset. [audio thread, initialized]
void auTakeValues(AuInstance* instance);

// Frees the buffers Initialize allocated. [set-up thread]
void auReleaseBuffers(AuInstance* instance);
// Releases the factory presets' names (Close). [set-up thread]
void auReleaseFactoryPresets(AuInstance* instance);

// What emberdrive answers, method by method (abi/audiounit.h has the
// contracts). A refusal changes nothing.
OSStatus auInitialize(void* self);
OSStatus auUninitialize(void* self);
OSStatus auGetPropertyInfo(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                           UInt32* outDataSize, Boolean* outWritable);
OSStatus auGetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                       void* outData, UInt32* ioDataSize);
OSStatus auSetProperty(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                       const void* data, UInt32 size);
OSStatus auAddPropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);
OSStatus auRemovePropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc);
OSStatus auRemovePropertyListenerWithUserData(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                              void* refCon);
OSStatus auAddRenderNotify(void* self, AURenderCallback proc, void* refCon);
OSStatus auRemoveRenderNotify(void* self, AURenderCallback proc, void* refCon);
OSStatus auGetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                        AudioUnitParameterValue* outValue);
OSStatus auSetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                        AudioUnitParameterValue value, UInt32 bufferOffset);
OSStatus auScheduleParameters(void* self, const AudioUnitParameterEvent* events, UInt32 count);
OSStatus auRender(void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp, UInt32 bus,
                  UInt32 frames, AudioBufferList* ioData);
OSStatus auReset(void* self, AudioUnitScope scope, AudioUnitElement element);
