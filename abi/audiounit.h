#pragma once
// The Audio Unit (version 2) binary interface of an effect, as emberdrive and
// the host library use it: the component's factory and method table, the
// records the host and the unit exchange, the selector, property, scope and
// error numbers, and the CoreFoundation and AudioToolbox functions a unit
// imports, written from the published ABI facts. It describes the interface
// only; what emberdrive answers is said at its own functions (au/*.h).
//
// The interface is plain C on 64-bit macOS, x86-64 and arm64, both LP64 and
// little-endian, records laid out with natural alignment (the one packed
// record, the component description, has no padding, so packing changes
// nothing). The Linux host build compiles the same header, and every layout
// below is the same there: the only types here whose size varies between
// platforms, `long` and `unsigned long` (CFIndex, CFTypeID), are 8 bytes on
// every LP64 target and are checked so. Checked at compile time below: the
// size, alignment and every field offset of every record.
//
// Four-character codes (OSType) are four ASCII bytes read big-endian into a
// 32-bit word: 'aufx' is 0x61756678.
//
// Methods take, first, the pointer the factory returned (`self`). The host
// calls each through its exact prototype, never through the variadic
// AudioComponentMethod type, as variadic arguments travel on the stack on
// Apple arm64. Records the host passes in are lent for the call. A value
// marked +1 is owned by the receiver, who CFReleases it; +0 is borrowed.
//
// Every method's contract ends in a tag [thread, state]:
//   Threads
//     set-up thread  any non-real-time thread; the host serialises set-up
//                    calls of one instance (the SDK holds a per-instance mutex)
//     audio thread   the render thread; real-time safe, never two at once
//     any thread     any thread, also at the same time as a set-up or
//                    audio call
//   States of an instance
//     opened         between Open and Close
//     uninitialized  opened, not between Initialize and Uninitialize
//     initialized    between a successful Initialize and Uninitialize

#include <stddef.h>
#include <stdint.h>

#if !defined(__x86_64__) && !defined(__aarch64__)
#error "the Audio Unit interface here is the 64-bit one (x86-64 or arm64)"
#endif
static_assert(sizeof(void*) == 8 && alignof(void*) == 8, "64-bit pointers");
static_assert(sizeof(void (*)()) == 8, "64-bit function pointers");
static_assert(sizeof(long) == 8 && sizeof(unsigned long) == 8, "LP64: CFIndex and CFTypeID are 8 bytes");
static_assert(alignof(int16_t) == 2 && alignof(int32_t) == 4 && alignof(int64_t) == 8, "natural alignment");
static_assert(alignof(double) == 8 && alignof(uint64_t) == 8 && sizeof(float) == 4, "natural alignment");

extern "C" {

// --- Scalars ----------------------------------------------------------------

typedef uint8_t Boolean;  // 0 or 1
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;
typedef float Float32;
typedef double Float64;
typedef SInt32 OSStatus;
typedef UInt32 OSType;  // a four-character code

typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;  // a bus index, or a parameter ID where said
typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;
typedef UInt32 AudioUnitRenderActionFlags;
typedef UInt32 AudioFormatID;
typedef UInt32 AudioFormatFlags;

// The four bytes of a code, first character in the high byte.
constexpr OSType auFourCC(const char (&code)[5]) {
    return (static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<OSType>(static_cast<unsigned char>(code[3]));
}

// --- CoreFoundation types ---------------------------------------------------

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFHashCode;
typedef UInt32 CFStringEncoding;
typedef CFIndex CFNumberType;

// Opaque objects: only CoreFoundation looks inside.
struct CFAllocatorObject;
struct CFStringObject;
struct CFNumberObject;
struct CFDataObject;
struct CFDictionaryObject;
struct CFArrayObject;

typedef const void* CFTypeRef;
typedef CFTypeRef CFPropertyListRef;
typedef const CFAllocatorObject* CFAllocatorRef;  // null: the default allocator
typedef const CFStringObject* CFStringRef;
typedef const CFNumberObject* CFNumberRef;
typedef const CFDataObject* CFDataRef;
typedef CFDataObject* CFMutableDataRef;
typedef const CFDictionaryObject* CFDictionaryRef;
typedef CFDictionaryObject* CFMutableDictionaryRef;
typedef const CFArrayObject* CFArrayRef;

inline constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
inline constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

inline constexpr CFNumberType kCFNumberSInt8Type = 1;
inline constexpr CFNumberType kCFNumberSInt16Type = 2;
inline constexpr CFNumberType kCFNumberSInt32Type = 3;
inline constexpr CFNumberType kCFNumberSInt64Type = 4;
inline constexpr CFNumberType kCFNumberFloat32Type = 5;
inline constexpr CFNumberType kCFNumberFloat64Type = 6;
inline constexpr CFNumberType kCFNumberCharType = 7;
inline constexpr CFNumberType kCFNumberShortType = 8;
inline constexpr CFNumberType kCFNumberIntType = 9;
inline constexpr CFNumberType kCFNumberLongType = 10;
inline constexpr CFNumberType kCFNumberLongLongType = 11;
inline constexpr CFNumberType kCFNumberFloatType = 12;
inline constexpr CFNumberType kCFNumberDoubleType = 13;
inline constexpr CFNumberType kCFNumberCFIndexType = 14;

// How a dictionary treats its keys: kCFTypeDictionaryKeyCallBacks retains,
// compares and hashes them as CF objects.
struct CFDictionaryKeyCallBacks {
    CFIndex version;  // 0
    const void* (*retain)(CFAllocatorRef allocator, const void* value);
    void (*release)(CFAllocatorRef allocator, const void* value);
    CFStringRef (*copyDescription)(const void* value);
    Boolean (*equal)(const void* value1, const void* value2);
    CFHashCode (*hash)(const void* value);
};

// How a dictionary treats its values: kCFTypeDictionaryValueCallBacks
// retains them as CF objects.
struct CFDictionaryValueCallBacks {
    CFIndex version;  // 0
    const void* (*retain)(CFAllocatorRef allocator, const void* value);
    void (*release)(CFAllocatorRef allocator, const void* value);
    CFStringRef (*copyDescription)(const void* value);
    Boolean (*equal)(const void* value1, const void* value2);
};

// A compile-time CFSTR literal as the compiler emits it into __cfstring:
// `isa` points at __CFConstantStringClassReference, the text lives in
// __cstring (8-bit, NUL-terminated, the NUL not counted) or __ustring
// (UTF-16, length in UTF-16 units). Never retained or released for real.
struct CFConstantStringRecord {
    const void* isa;
    UInt32 flags;  // kCFConstantString8Bit or kCFConstantStringUTF16
    UInt32 padding;
    const void* data;
    CFIndex length;
};
inline constexpr UInt32 kCFConstantString8Bit = 0x7C8;   // 0x07: CFString's type ID
inline constexpr UInt32 kCFConstantStringUTF16 = 0x7D0;
inline constexpr CFTypeID kCFStringTypeIDFixed = 7;  // CoreFoundation fixes CFString's type ID

// --- CoreAudio records ------------------------------------------------------

// What a component is: the identity hosts store in their sessions.
struct AudioComponentDescription {
    OSType componentType;          // 'aufx' for an effect
    OSType componentSubType;       // the product
    OSType componentManufacturer;  // the vendor; at least one upper-case letter
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
};

inline constexpr OSType kAudioUnitType_Effect = 0x61756678;       // 'aufx'
inline constexpr OSType kAudioUnitType_MusicEffect = 0x61756D66;  // 'aumf'
inline constexpr OSType kAudioUnitType_MusicDevice = 0x61756D75;  // 'aumu'
static_assert(kAudioUnitType_Effect == auFourCC("aufx"));
static_assert(kAudioUnitType_MusicEffect == auFourCC("aumf"));
static_assert(kAudioUnitType_MusicDevice == auFourCC("aumu"));

// Component flags
inline constexpr UInt32 kAudioComponentFlag_Unsearchable = 1;
inline constexpr UInt32 kAudioComponentFlag_SandboxSafe = 2;
inline constexpr UInt32 kAudioComponentFlag_IsV3AudioUnit = 4;
inline constexpr UInt32 kAudioComponentFlag_RequiresAsyncInstantiation = 8;
inline constexpr UInt32 kAudioComponentFlag_CanLoadInProcess = 0x10;

// One stream's format. The unit's is linear PCM float32, one channel per
// buffer (non-interleaved), so the byte counts are those of one sample.
struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    AudioFormatID mFormatID;  // kAudioFormatLinearPCM
    AudioFormatFlags mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;  // 0; a setter may pass only the 36 bytes before it
};
inline constexpr UInt32 kAudioStreamBasicDescriptionSetSize = 36;

inline constexpr AudioFormatID kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
static_assert(kAudioFormatLinearPCM == auFourCC("lpcm"));

// Format flags
inline constexpr AudioFormatFlags kAudioFormatFlagIsFloat = 0x1;
inline constexpr AudioFormatFlags kAudioFormatFlagIsBigEndian = 0x2;
inline constexpr AudioFormatFlags kAudioFormatFlagIsSignedInteger = 0x4;
inline constexpr AudioFormatFlags kAudioFormatFlagIsPacked = 0x8;
inline constexpr AudioFormatFlags kAudioFormatFlagIsAlignedHigh = 0x10;
inline constexpr AudioFormatFlags kAudioFormatFlagIsNonInterleaved = 0x20;
inline constexpr AudioFormatFlags kAudioFormatFlagIsNonMixable = 0x40;
inline constexpr AudioFormatFlags kAudioFormatFlagsAreAllClear = 0x80000000u;
// The Audio Unit's canonical float format: float, packed, non-interleaved.
inline constexpr AudioFormatFlags kAudioFormatFlagsCanonicalFloat =
    kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
static_assert(kAudioFormatFlagsCanonicalFloat == 0x29);

// One buffer of samples; non-interleaved, one channel.
struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;  // frames times 4 for float32
    void* mData;           // null asks the unit for its own buffer
};

// A count followed by that many buffers; declared with one, allocated with
// as many as needed (audioBufferListSize).
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

constexpr size_t audioBufferListSize(UInt32 buffers) {
    return offsetof(AudioBufferList, mBuffers) + sizeof(AudioBuffer) * (buffers ? buffers : 1);
}

// A stereo list as a plain record, for callers that hold one on the stack.
struct AudioBufferListStereo {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[2];
};

struct SMPTETime {
    SInt16 mSubframes;
    SInt16 mSubframeDivisor;
    UInt32 mCounter;
    UInt32 mType;
    UInt32 mFlags;
    SInt16 mHours;
    SInt16 mMinutes;
    SInt16 mSeconds;
    SInt16 mFrames;
};

// Where a render call's slice sits in time; mFlags says which fields hold.
struct AudioTimeStamp {
    Float64 mSampleTime;
    UInt64 mHostTime;
    Float64 mRateScalar;
    UInt64 mWordClockTime;
    SMPTETime mSMPTETime;
    UInt32 mFlags;
    UInt32 mReserved;
};

// Time stamp flags
inline constexpr UInt32 kAudioTimeStampSampleTimeValid = 1;
inline constexpr UInt32 kAudioTimeStampHostTimeValid = 2;
inline constexpr UInt32 kAudioTimeStampRateScalarValid = 4;
inline constexpr UInt32 kAudioTimeStampWordClockTimeValid = 8;
inline constexpr UInt32 kAudioTimeStampSMPTETimeValid = 0x10;

// Render action flags
inline constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PreRender = 0x4;
inline constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PostRender = 0x8;
inline constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_OutputIsSilence = 0x10;
inline constexpr AudioUnitRenderActionFlags kAudioOfflineUnitRenderAction_Preflight = 0x20;
inline constexpr AudioUnitRenderActionFlags kAudioOfflineUnitRenderAction_Render = 0x40;
inline constexpr AudioUnitRenderActionFlags kAudioOfflineUnitRenderAction_Complete = 0x80;
inline constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_PostRenderError = 0x100;
inline constexpr AudioUnitRenderActionFlags kAudioUnitRenderAction_DoNotCheckRenderArgs = 0x200;

// --- Components and instances -----------------------------------------------

// The host's handle of an instance: opaque to the unit, never dereferenced.
struct AudioComponentInstanceObject;
struct AudioComponentObject;
typedef AudioComponentInstanceObject* AudioComponentInstance;
typedef AudioComponentInstance AudioUnit;
typedef AudioComponentObject* AudioComponent;

// The type a Lookup result is declared as; the host casts it to the method's
// exact prototype before calling.
typedef OSStatus (*AudioComponentMethod)(void* self, ...);

// The record a factory returns: the unit keeps it first in its own instance
// record and finds that from `self`.
struct AudioComponentPlugInInterface {
    // Starts the instance; `instance` is the host's handle, kept for the
    // listener calls. On failure the unit frees its record itself and the
    // host calls nothing more. [set-up thread, after the factory]
    OSStatus (*Open)(void* self, AudioComponentInstance instance);
    // Releases everything and frees the record; `self` is dead afterwards.
    // [set-up thread, opened]
    OSStatus (*Close)(void* self);
    // The method for `selector` (kAudioUnit*Select), or null when the unit
    // has none; the same for every instance, so no `self`. [any thread]
    AudioComponentMethod (*Lookup)(SInt16 selector);
    void* reserved;  // null
};

// The component's one exported function, named by the plist's
// factoryFunction: a new record for the description registered, or null.
// [set-up thread]
typedef AudioComponentPlugInInterface* (*AudioComponentFactoryFunction)(const AudioComponentDescription* desc);

// Selectors
inline constexpr SInt16 kAudioUnitRange = 0x0000;
inline constexpr SInt16 kAudioUnitInitializeSelect = 0x0001;
inline constexpr SInt16 kAudioUnitUninitializeSelect = 0x0002;
inline constexpr SInt16 kAudioUnitGetPropertyInfoSelect = 0x0003;
inline constexpr SInt16 kAudioUnitGetPropertySelect = 0x0004;
inline constexpr SInt16 kAudioUnitSetPropertySelect = 0x0005;
inline constexpr SInt16 kAudioUnitGetParameterSelect = 0x0006;
inline constexpr SInt16 kAudioUnitSetParameterSelect = 0x0007;
inline constexpr SInt16 kAudioUnitResetSelect = 0x0009;
inline constexpr SInt16 kAudioUnitAddPropertyListenerSelect = 0x000A;
inline constexpr SInt16 kAudioUnitRemovePropertyListenerSelect = 0x000B;
inline constexpr SInt16 kAudioUnitRenderSelect = 0x000E;
inline constexpr SInt16 kAudioUnitAddRenderNotifySelect = 0x000F;
inline constexpr SInt16 kAudioUnitRemoveRenderNotifySelect = 0x0010;
inline constexpr SInt16 kAudioUnitScheduleParametersSelect = 0x0011;
inline constexpr SInt16 kAudioUnitRemovePropertyListenerWithUserDataSelect = 0x0012;
inline constexpr SInt16 kAudioUnitComplexRenderSelect = 0x0013;
inline constexpr SInt16 kAudioUnitProcessSelect = 0x0014;
inline constexpr SInt16 kAudioUnitProcessMultipleSelect = 0x0015;
inline constexpr SInt16 kMusicDeviceMIDIEventSelect = 0x0101;
inline constexpr SInt16 kMusicDeviceSysExSelect = 0x0102;
inline constexpr SInt16 kMusicDevicePrepareInstrumentSelect = 0x0103;
inline constexpr SInt16 kMusicDeviceReleaseInstrumentSelect = 0x0104;
inline constexpr SInt16 kMusicDeviceStartNoteSelect = 0x0105;
inline constexpr SInt16 kMusicDeviceStopNoteSelect = 0x0106;
inline constexpr SInt16 kMusicDeviceMIDIEventListSelect = 0x0107;
inline constexpr SInt16 kAudioOutputUnitStartSelect = 0x0201;
inline constexpr SInt16 kAudioOutputUnitStopSelect = 0x0202;

// --- Callbacks the unit receives --------------------------------------------

// Tells a listener that property `id` changed; `unit` is the instance
// handle from Open. [the thread of the change]
typedef void (*AudioUnitPropertyListenerProc)(void* refCon, AudioUnit unit, AudioUnitPropertyID id,
                                              AudioUnitScope scope, AudioUnitElement element);

// An input callback or a render notification: fills (input) or looks at
// (notify) `ioData` for `frames` frames of `bus`. [audio thread]
typedef OSStatus (*AURenderCallback)(void* refCon, AudioUnitRenderActionFlags* ioActionFlags,
                                     const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                                     AudioBufferList* ioData);

// --- Methods, by selector ---------------------------------------------------
// Every method returns noErr or an error below, and takes the factory's
// record first.

// Checks the channel pair against SupportedNumChannels, allocates for
// MaximumFramesPerSlice and readies the DSP; a second call changes nothing.
// [set-up thread, opened]
typedef OSStatus (*AudioUnitInitializeProc)(void* self);
// Undoes Initialize; a second call changes nothing. [set-up thread, opened]
typedef OSStatus (*AudioUnitUninitializeProc)(void* self);
// The size and writability of a property; either out-pointer may be null.
// On an error writes 0 and false. [set-up thread, opened]
typedef OSStatus (*AudioUnitGetPropertyInfoProc)(void* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                                 AudioUnitElement element, UInt32* outDataSize,
                                                 Boolean* outWritable);
// Copies the property into `outData`, at most *ioDataSize bytes, and sets
// *ioDataSize to the bytes written (0 on an error). [set-up thread, opened]
typedef OSStatus (*AudioUnitGetPropertyProc)(void* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                             AudioUnitElement element, void* outData, UInt32* ioDataSize);
// Sets the property from `size` bytes at `data` (null and 0: remove it) and
// tells its listeners. [set-up thread, opened]
typedef OSStatus (*AudioUnitSetPropertyProc)(void* self, AudioUnitPropertyID id, AudioUnitScope scope,
                                             AudioUnitElement element, const void* data, UInt32 size);
// Registers `proc` for property `id`, any ID. [set-up thread, opened]
typedef OSStatus (*AudioUnitAddPropertyListenerProc)(void* self, AudioUnitPropertyID id,
                                                     AudioUnitPropertyListenerProc proc, void* refCon);
// Drops every registration of `proc` for `id`. [set-up thread, opened]
typedef OSStatus (*AudioUnitRemovePropertyListenerProc)(void* self, AudioUnitPropertyID id,
                                                        AudioUnitPropertyListenerProc proc);
// Drops the registrations of `proc` with `refCon` for `id`. [set-up thread, opened]
typedef OSStatus (*AudioUnitRemovePropertyListenerWithUserDataProc)(void* self, AudioUnitPropertyID id,
                                                                    AudioUnitPropertyListenerProc proc,
                                                                    void* refCon);
// Registers `proc` to be called before and after each render. [set-up thread, opened]
typedef OSStatus (*AudioUnitAddRenderNotifyProc)(void* self, AURenderCallback proc, void* refCon);
// Drops that registration. [set-up thread, opened]
typedef OSStatus (*AudioUnitRemoveRenderNotifyProc)(void* self, AURenderCallback proc, void* refCon);
// The parameter's current value. [any thread, opened]
typedef OSStatus (*AudioUnitGetParameterProc)(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                                              AudioUnitElement element, AudioUnitParameterValue* outValue);
// Sets the parameter; `bufferOffset` is a frame of the next render.
// [any thread, opened]
typedef OSStatus (*AudioUnitSetParameterProc)(void* self, AudioUnitParameterID id, AudioUnitScope scope,
                                              AudioUnitElement element, AudioUnitParameterValue value,
                                              UInt32 bufferOffset);
// Parameter changes for the coming render, each at its frame. [audio thread, opened]
struct AudioUnitParameterEvent;
typedef OSStatus (*AudioUnitScheduleParametersProc)(void* self, const AudioUnitParameterEvent* events,
                                                    UInt32 count);
// Renders `frames` frames of output bus `bus` into `ioData`, pulling the
// input first; `ioActionFlags` may be null. [audio thread, initialized]
typedef OSStatus (*AudioUnitRenderProc)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                        const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                                        AudioBufferList* ioData);
// Clears the signal memory, keeping parameter values. [set-up thread, opened]
typedef OSStatus (*AudioUnitResetProc)(void* self, AudioUnitScope scope, AudioUnitElement element);
// Processes `ioData` in place, without a pull (units that opt in only).
// [audio thread, initialized]
typedef OSStatus (*AudioUnitProcessProc)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                         const AudioTimeStamp* timeStamp, UInt32 frames,
                                         AudioBufferList* ioData);
// Several inputs to several outputs without a pull; for units that opt in.
// Its last two arguments go on the stack on x86-64. [audio thread, initialized]
typedef OSStatus (*AudioUnitProcessMultipleProc)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                                 const AudioTimeStamp* timeStamp, UInt32 frames,
                                                 UInt32 inputCount, const AudioBufferList** inputs,
                                                 UInt32 outputCount, AudioBufferList** outputs);
struct AudioStreamPacketDescription;
// Format converters only; its last four arguments go on the stack on
// x86-64, the last two on arm64. [audio thread, initialized]
typedef OSStatus (*AudioUnitComplexRenderProc)(void* self, AudioUnitRenderActionFlags* ioActionFlags,
                                               const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 packets,
                                               UInt32* outPackets, AudioStreamPacketDescription* outDescriptions,
                                               AudioBufferList* ioData, void* outMetadata,
                                               UInt32* outMetadataSize);

// --- Scopes -----------------------------------------------------------------

inline constexpr AudioUnitScope kAudioUnitScope_Global = 0;
inline constexpr AudioUnitScope kAudioUnitScope_Input = 1;
inline constexpr AudioUnitScope kAudioUnitScope_Output = 2;
inline constexpr AudioUnitScope kAudioUnitScope_Group = 3;
inline constexpr AudioUnitScope kAudioUnitScope_Part = 4;
inline constexpr AudioUnitScope kAudioUnitScope_Note = 5;
inline constexpr AudioUnitScope kAudioUnitScope_Layer = 6;
inline constexpr AudioUnitScope kAudioUnitScope_LayerItem = 7;

// --- Properties -------------------------------------------------------------
// Apple's are 0..63999; a private one would be 64000 or above.

inline constexpr AudioUnitPropertyID kAudioUnitProperty_ClassInfo = 0;       // CFPropertyListRef; get +1, set +0 by pointer
inline constexpr AudioUnitPropertyID kAudioUnitProperty_MakeConnection = 1;  // AudioUnitConnection, Input scope
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SampleRate = 2;      // Float64
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterList = 3;   // AudioUnitParameterID[n]
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterInfo = 4;   // AudioUnitParameterInfo; element = parameter ID
inline constexpr AudioUnitPropertyID kAudioUnitProperty_FastDispatch = 5;    // deprecated
inline constexpr AudioUnitPropertyID kAudioUnitProperty_CPULoad = 6;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_StreamFormat = 8;    // AudioStreamBasicDescription
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ElementCount = 11;   // UInt32
inline constexpr AudioUnitPropertyID kAudioUnitProperty_Latency = 12;        // Float64 seconds
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SupportedNumChannels = 13;   // AUChannelInfo[n]
inline constexpr AudioUnitPropertyID kAudioUnitProperty_MaximumFramesPerSlice = 14;  // UInt32
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SetExternalBuffer = 15;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterValueStrings = 16;  // CFArrayRef +1
inline constexpr AudioUnitPropertyID kAudioUnitProperty_GetUIComponentList = 18;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_AudioChannelLayout = 19;     // variable
inline constexpr AudioUnitPropertyID kAudioUnitProperty_TailTime = 20;               // Float64 seconds
inline constexpr AudioUnitPropertyID kAudioUnitProperty_BypassEffect = 21;           // UInt32 0/1
inline constexpr AudioUnitPropertyID kAudioUnitProperty_LastRenderError = 22;        // OSStatus; reading clears
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SetRenderCallback = 23;      // AURenderCallbackStruct
inline constexpr AudioUnitPropertyID kAudioUnitProperty_FactoryPresets = 24;         // CFArrayRef +1 of AUPreset
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ContextName = 25;            // CFStringRef
inline constexpr AudioUnitPropertyID kAudioUnitProperty_RenderQuality = 26;          // UInt32 0..127
inline constexpr AudioUnitPropertyID kAudioUnitProperty_HostCallbacks = 27;          // HostCallbackInfo
inline constexpr AudioUnitPropertyID kAudioUnitProperty_CurrentPreset = 28;          // deprecated, see 36
inline constexpr AudioUnitPropertyID kAudioUnitProperty_InPlaceProcessing = 29;      // UInt32
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ElementName = 30;            // CFStringRef, get +1
inline constexpr AudioUnitPropertyID kAudioUnitProperty_CocoaUI = 31;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SupportedChannelLayoutTags = 32;  // UInt32[n]
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterStringFromValue = 33;    // AudioUnitParameterStringFromValue
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterIDName = 34;             // AudioUnitParameterNameInfo
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterClumpName = 35;          // AudioUnitParameterNameInfo
inline constexpr AudioUnitPropertyID kAudioUnitProperty_PresentPreset = 36;               // AUPreset, name +1 on get
inline constexpr AudioUnitPropertyID kAudioUnitProperty_OfflineRender = 37;               // UInt32
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterValueFromString = 38;    // AudioUnitParameterValueFromString
inline constexpr AudioUnitPropertyID kAudioUnitProperty_IconLocation = 39;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_PresentationLatency = 40;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_DependentParameters = 45;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_AUHostIdentifier = 46;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_MIDIOutputCallbackInfo = 47;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_MIDIOutputCallback = 48;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_InputSamplesInOutput = 49;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ClassInfoFromDocument = 50;  // CFPropertyListRef
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ShouldAllocateBuffer = 51;   // UInt32
inline constexpr AudioUnitPropertyID kAudioUnitProperty_FrequencyResponse = 52;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParameterHistoryInfo = 53;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_NickName = 54;              // CFStringRef
inline constexpr AudioUnitPropertyID kAudioUnitProperty_RequestViewController = 56;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_ParametersForOverview = 57;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_SupportsMPE = 58;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_RenderContextObserver = 60;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_LastRenderSampleTime = 61;  // Float64
inline constexpr AudioUnitPropertyID kAudioUnitProperty_LoadedOutOfProcess = 62;
inline constexpr AudioUnitPropertyID kAudioUnitProperty_FirstPrivate = 64000;

// Channel layout tags (SupportedChannelLayoutTags)
inline constexpr UInt32 kAudioChannelLayoutTag_Mono = 0x640001;
inline constexpr UInt32 kAudioChannelLayoutTag_Stereo = 0x650002;

// --- Property records -------------------------------------------------------

// SetRenderCallback: the input callback of an input bus; a null proc
// disconnects.
struct AURenderCallbackStruct {
    AURenderCallback inputProc;
    void* inputProcRefCon;
};

// MakeConnection: an input bus fed by another unit's output; a null source
// disconnects.
struct AudioUnitConnection {
    AudioUnit sourceAudioUnit;
    UInt32 sourceOutputNumber;
    UInt32 destInputNumber;
};

// SupportedNumChannels: one pair the unit runs. -1 on a side is any count
// (-1,-1: equal counts); below -2, up to that many.
struct AUChannelInfo {
    SInt16 inChannels;
    SInt16 outChannels;
};

// FactoryPresets entries and PresentPreset: number >= 0 a factory preset,
// < 0 a user preset with a name.
struct AUPreset {
    SInt32 presetNumber;
    CFStringRef presetName;
};

// HostCallbacks: the host's transport queries; a set may be shorter.
struct HostCallbackInfo {
    void* hostUserData;
    void* beatAndTempoProc;
    void* musicalTimeLocationProc;
    void* transportStateProc;
    void* transportStateProc2;
};

// ParameterStringFromValue, in and out through GetProperty: outString +1.
struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const AudioUnitParameterValue* inValue;  // null: the current value
    CFStringRef outString;
};

// ParameterValueFromString, in and out through GetProperty: inString +0.
struct AudioUnitParameterValueFromString {
    AudioUnitParameterID inParamID;
    CFStringRef inString;
    AudioUnitParameterValue outValue;
};

// ParameterIDName and ParameterClumpName: outName +1.
struct AudioUnitParameterNameInfo {
    UInt32 inID;
    SInt32 inDesiredLength;  // -1: the full name
    CFStringRef outName;
};
inline constexpr SInt32 kAudioUnitParameterName_Full = -1;

// ParameterInfo: one parameter's description.
struct AudioUnitParameterInfo {
    char name[52];          // legacy C string, filled anyway
    CFStringRef unitName;   // only for kAudioUnitParameterUnit_CustomUnit
    UInt32 clumpID;         // 0: none (needs HasClump)
    CFStringRef cfNameString;  // needs HasCFNameString; released by the host with CFNameRelease
    UInt32 unit;            // kAudioUnitParameterUnit_*
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    UInt32 flags;           // kAudioUnitParameterFlag_*
};

// Parameter units
inline constexpr UInt32 kAudioUnitParameterUnit_Generic = 0;
inline constexpr UInt32 kAudioUnitParameterUnit_Indexed = 1;
inline constexpr UInt32 kAudioUnitParameterUnit_Boolean = 2;
inline constexpr UInt32 kAudioUnitParameterUnit_Percent = 3;
inline constexpr UInt32 kAudioUnitParameterUnit_Seconds = 4;
inline constexpr UInt32 kAudioUnitParameterUnit_SampleFrames = 5;
inline constexpr UInt32 kAudioUnitParameterUnit_Phase = 6;
inline constexpr UInt32 kAudioUnitParameterUnit_Rate = 7;
inline constexpr UInt32 kAudioUnitParameterUnit_Hertz = 8;
inline constexpr UInt32 kAudioUnitParameterUnit_Cents = 9;
inline constexpr UInt32 kAudioUnitParameterUnit_RelativeSemiTones = 10;
inline constexpr UInt32 kAudioUnitParameterUnit_MIDINoteNumber = 11;
inline constexpr UInt32 kAudioUnitParameterUnit_MIDIController = 12;
inline constexpr UInt32 kAudioUnitParameterUnit_Decibels = 13;
inline constexpr UInt32 kAudioUnitParameterUnit_LinearGain = 14;
inline constexpr UInt32 kAudioUnitParameterUnit_Degrees = 15;
inline constexpr UInt32 kAudioUnitParameterUnit_EqualPowerCrossfade = 16;
inline constexpr UInt32 kAudioUnitParameterUnit_MixerFaderCurve1 = 17;
inline constexpr UInt32 kAudioUnitParameterUnit_Pan = 18;
inline constexpr UInt32 kAudioUnitParameterUnit_Meters = 19;
inline constexpr UInt32 kAudioUnitParameterUnit_AbsoluteCents = 20;
inline constexpr UInt32 kAudioUnitParameterUnit_Octaves = 21;
inline constexpr UInt32 kAudioUnitParameterUnit_BPM = 22;
inline constexpr UInt32 kAudioUnitParameterUnit_Beats = 23;
inline constexpr UInt32 kAudioUnitParameterUnit_Milliseconds = 24;
inline constexpr UInt32 kAudioUnitParameterUnit_Ratio = 25;
inline constexpr UInt32 kAudioUnitParameterUnit_CustomUnit = 26;

// Parameter flags
inline constexpr UInt32 kAudioUnitParameterFlag_CFNameRelease = 0x10;
inline constexpr UInt32 kAudioUnitParameterFlag_OmitFromPresets = 0x2000;
inline constexpr UInt32 kAudioUnitParameterFlag_PlotHistory = 0x4000;
inline constexpr UInt32 kAudioUnitParameterFlag_MeterReadOnly = 0x8000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplayMask = 0x00470000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplaySquareRoot = 0x10000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplaySquared = 0x20000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplayCubed = 0x30000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplayCubeRoot = 0x40000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplayExponential = 0x50000;
inline constexpr UInt32 kAudioUnitParameterFlag_DisplayLogarithmic = 0x400000;
inline constexpr UInt32 kAudioUnitParameterFlag_HasClump = 0x100000;
inline constexpr UInt32 kAudioUnitParameterFlag_ValuesHaveStrings = 0x200000;
inline constexpr UInt32 kAudioUnitParameterFlag_IsHighResolution = 0x800000;
inline constexpr UInt32 kAudioUnitParameterFlag_NonRealTime = 0x1000000;
inline constexpr UInt32 kAudioUnitParameterFlag_CanRamp = 0x2000000;
inline constexpr UInt32 kAudioUnitParameterFlag_ExpertMode = 0x4000000;
inline constexpr UInt32 kAudioUnitParameterFlag_HasCFNameString = 0x8000000;
inline constexpr UInt32 kAudioUnitParameterFlag_IsGlobalMeta = 0x10000000;
inline constexpr UInt32 kAudioUnitParameterFlag_IsElementMeta = 0x20000000;
inline constexpr UInt32 kAudioUnitParameterFlag_IsReadable = 0x40000000;
inline constexpr UInt32 kAudioUnitParameterFlag_IsWritable = 0x80000000u;
static_assert((kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
               kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease) == 0xC8000010u);

// ScheduleParameters: one change, immediate at a frame or a linear ramp.
inline constexpr UInt32 kParameterEvent_Immediate = 1;
inline constexpr UInt32 kParameterEvent_Ramped = 2;

struct AudioUnitParameterEventRamp {
    SInt32 startBufferOffset;  // may be negative: a ramp begun in an earlier slice
    UInt32 durationInFrames;
    AudioUnitParameterValue startValue;
    AudioUnitParameterValue endValue;
};

struct AudioUnitParameterEventImmediate {
    UInt32 bufferOffset;
    AudioUnitParameterValue value;
};

struct AudioUnitParameterEvent {
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterID parameter;
    UInt32 eventType;  // kParameterEvent_*
    union {
        AudioUnitParameterEventRamp ramp;
        AudioUnitParameterEventImmediate immediate;
    } eventValues;
};

// --- Error codes ------------------------------------------------------------

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus kAudio_UnimplementedError = -4;
inline constexpr OSStatus kAudio_ParamError = -50;
inline constexpr OSStatus kAudio_MemFullError = -108;
inline constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
inline constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
inline constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;
inline constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
inline constexpr OSStatus kAudioUnitErr_FailedInitialization = -10875;
inline constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
inline constexpr OSStatus kAudioUnitErr_InvalidFile = -10871;
inline constexpr OSStatus kAudioUnitErr_UnknownFileType = -10870;
inline constexpr OSStatus kAudioUnitErr_FileNotSpecified = -10869;
inline constexpr OSStatus kAudioUnitErr_FormatNotSupported = -10868;
inline constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
inline constexpr OSStatus kAudioUnitErr_InvalidScope = -10866;
inline constexpr OSStatus kAudioUnitErr_PropertyNotWritable = -10865;
inline constexpr OSStatus kAudioUnitErr_CannotDoInCurrentContext = -10863;
inline constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
inline constexpr OSStatus kAudioUnitErr_PropertyNotInUse = -10850;
inline constexpr OSStatus kAudioUnitErr_Initialized = -10849;
inline constexpr OSStatus kAudioUnitErr_InvalidOfflineRender = -10848;
inline constexpr OSStatus kAudioUnitErr_Unauthorized = -10847;
inline constexpr OSStatus kAudioComponentErr_InstanceTimedOut = -66754;
inline constexpr OSStatus kAudioUnitErr_MIDIOutputBufferFull = -66753;
inline constexpr OSStatus kAudioComponentErr_InstanceInvalidated = -66749;
inline constexpr OSStatus kAudioUnitErr_RenderTimeout = -66745;
inline constexpr OSStatus kAudioUnitErr_ExtensionNotFound = -66744;
inline constexpr OSStatus kAudioUnitErr_InvalidParameterValue = -66743;
inline constexpr OSStatus kAudioUnitErr_InvalidFilePath = -66742;
inline constexpr OSStatus kAudioUnitErr_MissingKey = -66741;

// --- Imports: CoreFoundation ------------------------------------------------
// On macOS these bind to CoreFoundation.framework; the Linux host build links
// them against the host library's stand-in. Null allocators only.

CFTypeRef CFRetain(CFTypeRef object);     // +1 more; returns `object`
void CFRelease(CFTypeRef object);         // one fewer; frees at zero
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFDictionaryGetTypeID(void);
CFTypeID CFNumberGetTypeID(void);
CFTypeID CFDataGetTypeID(void);
CFTypeID CFStringGetTypeID(void);
CFTypeID CFArrayGetTypeID(void);

// A new empty dictionary, +1; the callbacks decide how keys and values are held.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
// Sets or replaces; retains key and value (type callbacks).
void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value);
// The value for `key`, +0, or null when absent.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key, const void** value);
Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, const void* key);

// A number of `type` from `value`, +1.
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
// The number as `type` into `value`; false when the conversion loses.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

// A copy of `length` bytes, +1.
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef allocator, CFIndex capacity);
void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);
const UInt8* CFDataGetBytePtr(CFDataRef data);
CFIndex CFDataGetLength(CFDataRef data);

// A string copied from a NUL-terminated text, +1; null when it does not decode.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// The text into `buffer` with its NUL; false when it does not fit or encode.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
CFIndex CFStringGetLength(CFStringRef string);  // in UTF-16 units
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);  // may be null
CFStringRef __CFStringMakeConstantString(const char* text);  // what CFSTR calls without constant strings

// How an array holds its values: null callbacks keep plain pointers
// (FactoryPresets' AUPresets), retained and released by nobody.
struct CFArrayCallBacks {
    CFIndex version;  // 0
    const void* (*retain)(CFAllocatorRef allocator, const void* value);
    void (*release)(CFAllocatorRef allocator, const void* value);
    CFStringRef (*copyDescription)(const void* value);
    Boolean (*equal)(const void* value1, const void* value2);
};
// A new array holding `count` values, +1; the callbacks are copied.
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks);

// Data symbols: the loader binds their addresses.
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
extern const CFAllocatorRef kCFAllocatorDefault;
extern int __CFConstantStringClassReference[];  // the isa of CFSTR literals

// --- Imports: AudioToolbox --------------------------------------------------
// On macOS these bind to AudioToolbox.framework.

// Renders `frames` frames of `unit`'s output `bus` into `ioData`.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                         UInt32 bus, UInt32 frames, AudioBufferList* ioData);
// A property of `unit`, as its GetProperty answers.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* outData, UInt32* ioDataSize);
AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance instance);
OSStatus AudioComponentGetDescription(AudioComponent component, AudioComponentDescription* outDescription);
// Announces a change the unit made itself (a GUI's); a unit without one
// needs it not. The event record is opaque here.
struct AUEventListenerObject;
struct AudioUnitEvent;
typedef AUEventListenerObject* AUEventListenerRef;
OSStatus AUEventListenerNotify(AUEventListenerRef listener, void* sender, const AudioUnitEvent* event);

}  // extern "C"

// --- Layout checks ----------------------------------------------------------

#define AU_CHECK(Record, field, offset) \
    static_assert(offsetof(Record, field) == (offset), #Record "." #field " offset")
#define AU_RECORD(Record, size, align) \
    static_assert(sizeof(Record) == (size) && alignof(Record) == (align), #Record " size and alignment")

static_assert(sizeof(Boolean) == 1 && sizeof(OSStatus) == 4 && sizeof(OSType) == 4);
static_assert(sizeof(CFIndex) == 8 && sizeof(CFTypeID) == 8 && sizeof(CFNumberType) == 8);
static_assert(sizeof(CFPropertyListRef) == 8 && sizeof(AudioComponentMethod) == 8);

AU_RECORD(CFDictionaryKeyCallBacks, 48, 8);
AU_CHECK(CFDictionaryKeyCallBacks, version, 0);
AU_CHECK(CFDictionaryKeyCallBacks, retain, 8);
AU_CHECK(CFDictionaryKeyCallBacks, release, 16);
AU_CHECK(CFDictionaryKeyCallBacks, copyDescription, 24);
AU_CHECK(CFDictionaryKeyCallBacks, equal, 32);
AU_CHECK(CFDictionaryKeyCallBacks, hash, 40);
AU_RECORD(CFArrayCallBacks, 40, 8);
AU_CHECK(CFArrayCallBacks, version, 0);
AU_CHECK(CFArrayCallBacks, retain, 8);
AU_CHECK(CFArrayCallBacks, release, 16);
AU_CHECK(CFArrayCallBacks, copyDescription, 24);
AU_CHECK(CFArrayCallBacks, equal, 32);
AU_RECORD(CFDictionaryValueCallBacks, 40, 8);
AU_CHECK(CFDictionaryValueCallBacks, version, 0);
AU_CHECK(CFDictionaryValueCallBacks, retain, 8);
AU_CHECK(CFDictionaryValueCallBacks, release, 16);
AU_CHECK(CFDictionaryValueCallBacks, copyDescription, 24);
AU_CHECK(CFDictionaryValueCallBacks, equal, 32);

AU_RECORD(CFConstantStringRecord, 32, 8);
AU_CHECK(CFConstantStringRecord, isa, 0);
AU_CHECK(CFConstantStringRecord, flags, 8);
AU_CHECK(CFConstantStringRecord, data, 16);
AU_CHECK(CFConstantStringRecord, length, 24);

AU_RECORD(AudioComponentDescription, 20, 4);
AU_CHECK(AudioComponentDescription, componentType, 0);
AU_CHECK(AudioComponentDescription, componentSubType, 4);
AU_CHECK(AudioComponentDescription, componentManufacturer, 8);
AU_CHECK(AudioComponentDescription, componentFlags, 12);
AU_CHECK(AudioComponentDescription, componentFlagsMask, 16);

AU_RECORD(AudioStreamBasicDescription, 40, 8);
AU_CHECK(AudioStreamBasicDescription, mSampleRate, 0);
AU_CHECK(AudioStreamBasicDescription, mFormatID, 8);
AU_CHECK(AudioStreamBasicDescription, mFormatFlags, 12);
AU_CHECK(AudioStreamBasicDescription, mBytesPerPacket, 16);
AU_CHECK(AudioStreamBasicDescription, mFramesPerPacket, 20);
AU_CHECK(AudioStreamBasicDescription, mBytesPerFrame, 24);
AU_CHECK(AudioStreamBasicDescription, mChannelsPerFrame, 28);
AU_CHECK(AudioStreamBasicDescription, mBitsPerChannel, 32);
AU_CHECK(AudioStreamBasicDescription, mReserved, 36);
static_assert(kAudioStreamBasicDescriptionSetSize == offsetof(AudioStreamBasicDescription, mReserved));

AU_RECORD(AudioBuffer, 16, 8);
AU_CHECK(AudioBuffer, mNumberChannels, 0);
AU_CHECK(AudioBuffer, mDataByteSize, 4);
AU_CHECK(AudioBuffer, mData, 8);
AU_RECORD(AudioBufferList, 24, 8);
AU_CHECK(AudioBufferList, mNumberBuffers, 0);
AU_CHECK(AudioBufferList, mBuffers, 8);
AU_RECORD(AudioBufferListStereo, 40, 8);
AU_CHECK(AudioBufferListStereo, mBuffers, 8);
static_assert(offsetof(AudioBufferListStereo, mBuffers) + sizeof(AudioBuffer) == 24, "second buffer at 24");
static_assert(audioBufferListSize(1) == 24 && audioBufferListSize(2) == 40 && audioBufferListSize(8) == 136);

AU_RECORD(SMPTETime, 24, 4);
AU_CHECK(SMPTETime, mSubframes, 0);
AU_CHECK(SMPTETime, mSubframeDivisor, 2);
AU_CHECK(SMPTETime, mCounter, 4);
AU_CHECK(SMPTETime, mType, 8);
AU_CHECK(SMPTETime, mFlags, 12);
AU_CHECK(SMPTETime, mHours, 16);
AU_CHECK(SMPTETime, mMinutes, 18);
AU_CHECK(SMPTETime, mSeconds, 20);
AU_CHECK(SMPTETime, mFrames, 22);
AU_RECORD(AudioTimeStamp, 64, 8);
AU_CHECK(AudioTimeStamp, mSampleTime, 0);
AU_CHECK(AudioTimeStamp, mHostTime, 8);
AU_CHECK(AudioTimeStamp, mRateScalar, 16);
AU_CHECK(AudioTimeStamp, mWordClockTime, 24);
AU_CHECK(AudioTimeStamp, mSMPTETime, 32);
AU_CHECK(AudioTimeStamp, mFlags, 56);
AU_CHECK(AudioTimeStamp, mReserved, 60);

AU_RECORD(AudioComponentPlugInInterface, 32, 8);
AU_CHECK(AudioComponentPlugInInterface, Open, 0);
AU_CHECK(AudioComponentPlugInInterface, Close, 8);
AU_CHECK(AudioComponentPlugInInterface, Lookup, 16);
AU_CHECK(AudioComponentPlugInInterface, reserved, 24);

AU_RECORD(AURenderCallbackStruct, 16, 8);
AU_CHECK(AURenderCallbackStruct, inputProc, 0);
AU_CHECK(AURenderCallbackStruct, inputProcRefCon, 8);
AU_RECORD(AudioUnitConnection, 16, 8);
AU_CHECK(AudioUnitConnection, sourceAudioUnit, 0);
AU_CHECK(AudioUnitConnection, sourceOutputNumber, 8);
AU_CHECK(AudioUnitConnection, destInputNumber, 12);
AU_RECORD(AUChannelInfo, 4, 2);
AU_CHECK(AUChannelInfo, inChannels, 0);
AU_CHECK(AUChannelInfo, outChannels, 2);
AU_RECORD(AUPreset, 16, 8);
AU_CHECK(AUPreset, presetNumber, 0);
AU_CHECK(AUPreset, presetName, 8);
AU_RECORD(HostCallbackInfo, 40, 8);
AU_CHECK(HostCallbackInfo, hostUserData, 0);
AU_CHECK(HostCallbackInfo, beatAndTempoProc, 8);
AU_CHECK(HostCallbackInfo, musicalTimeLocationProc, 16);
AU_CHECK(HostCallbackInfo, transportStateProc, 24);
AU_CHECK(HostCallbackInfo, transportStateProc2, 32);
AU_RECORD(AudioUnitParameterStringFromValue, 24, 8);
AU_CHECK(AudioUnitParameterStringFromValue, inParamID, 0);
AU_CHECK(AudioUnitParameterStringFromValue, inValue, 8);
AU_CHECK(AudioUnitParameterStringFromValue, outString, 16);
AU_RECORD(AudioUnitParameterValueFromString, 24, 8);
AU_CHECK(AudioUnitParameterValueFromString, inParamID, 0);
AU_CHECK(AudioUnitParameterValueFromString, inString, 8);
AU_CHECK(AudioUnitParameterValueFromString, outValue, 16);
AU_RECORD(AudioUnitParameterNameInfo, 16, 8);
AU_CHECK(AudioUnitParameterNameInfo, inID, 0);
AU_CHECK(AudioUnitParameterNameInfo, inDesiredLength, 4);
AU_CHECK(AudioUnitParameterNameInfo, outName, 8);

AU_RECORD(AudioUnitParameterInfo, 104, 8);
AU_CHECK(AudioUnitParameterInfo, name, 0);
AU_CHECK(AudioUnitParameterInfo, unitName, 56);
AU_CHECK(AudioUnitParameterInfo, clumpID, 64);
AU_CHECK(AudioUnitParameterInfo, cfNameString, 72);
AU_CHECK(AudioUnitParameterInfo, unit, 80);
AU_CHECK(AudioUnitParameterInfo, minValue, 84);
AU_CHECK(AudioUnitParameterInfo, maxValue, 88);
AU_CHECK(AudioUnitParameterInfo, defaultValue, 92);
AU_CHECK(AudioUnitParameterInfo, flags, 96);

AU_RECORD(AudioUnitParameterEventRamp, 16, 4);
AU_RECORD(AudioUnitParameterEventImmediate, 8, 4);
AU_RECORD(AudioUnitParameterEvent, 32, 4);
AU_CHECK(AudioUnitParameterEvent, scope, 0);
AU_CHECK(AudioUnitParameterEvent, element, 4);
AU_CHECK(AudioUnitParameterEvent, parameter, 8);
AU_CHECK(AudioUnitParameterEvent, eventType, 12);
AU_CHECK(AudioUnitParameterEvent, eventValues, 16);
AU_CHECK(AudioUnitParameterEvent, eventValues.immediate.bufferOffset, 16);
AU_CHECK(AudioUnitParameterEvent, eventValues.immediate.value, 20);
AU_CHECK(AudioUnitParameterEvent, eventValues.ramp.startBufferOffset, 16);
AU_CHECK(AudioUnitParameterEvent, eventValues.ramp.durationInFrames, 20);
AU_CHECK(AudioUnitParameterEvent, eventValues.ramp.startValue, 24);
AU_CHECK(AudioUnitParameterEvent, eventValues.ramp.endValue, 28);

#undef AU_RECORD
#undef AU_CHECK
