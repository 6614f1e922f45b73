#pragma once
// The VST3 binary interface as emberdrive uses it: records, enumerations,
// interface identifiers and function tables in slot order, written from the
// published ABI facts. It describes the interface only; what emberdrive
// answers is said at its own functions (vst3/plugin.h, vst3/controller.h,
// vst3/factory.cpp).
//
// The layout is the x86-64 one with natural alignment on every platform
// (abi/abi_base.h states and asserts it). Checked at compile time below: the
// size, alignment and every field offset of every record, the size and every
// slot position of every function table, and that an interface is one table
// pointer.
//
// An interface pointer points to a field holding a pointer to a table of
// functions; each function takes that interface pointer first. Tables that
// extend another interface repeat its slots, so one table type serves an
// interface and all its bases (IPluginFactory3Vtbl is also the layout of
// IPluginFactory and IPluginFactory2).
//
// Ownership: an interface handed back through `void** obj` or as a result
// carries a new reference that the caller releases, unless its slot says it
// is borrowed. An interface passed in as an argument is lent for the call
// only, unless its slot says how long it stays valid.
//
// Every slot's contract ends in a tag [thread, state]:
//   Threads
//     main thread          the host's set-up thread: loading, state, editing
//     audio thread         the thread that calls process
//     audio or main thread either of the two
//     any thread           any thread, also at the same time as another call
//   States of the factory
//     loaded               between the module's entry and its exit
//   States of a plug-in object (component or edit controller)
//     any state            from creation to the release of the last reference
//     created              made by the factory and not initialized, or terminated
//     initialized          between initialize and terminate
//     inactive             initialized, and not between setActive(1) and setActive(0)
//     active               between setActive(1) and setActive(0)
//   States of a host object
//     lent                 during the call it was passed to, not after
//     given                from the initialize that passed it until terminate
//     held                 while the plug-in holds a reference it counted

#include "abi/abi_base.h"

struct FUnknown;
struct IBStream;
struct IParameterChanges;
struct IParamValueQueue;
struct IComponentHandler;
struct IPlugView;
struct IEventList;
struct ProcessContext;

// --- Enumerations and flags -------------------------------------------------

inline constexpr int32_t kAudio = 0, kEvent = 1;              // MediaType
inline constexpr int32_t kInput = 0, kOutput = 1;             // BusDirection
inline constexpr int32_t kMain = 0, kAux = 1;                 // BusType
inline constexpr uint32_t kDefaultActive = 1;                 // BusInfo flags
inline constexpr int32_t kSample32 = 0, kSample64 = 1;        // SymbolicSampleSize
inline constexpr int32_t kRealtime = 0, kPrefetch = 1, kOffline = 2;  // ProcessMode
inline constexpr int32_t kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2;
inline constexpr int32_t kCanAutomate = 1;                    // ParameterInfo flags
inline constexpr int32_t kFactoryUnicode = 16;                // PFactoryInfo flags (kUnicode)
inline constexpr uint32_t kDistributable = 1;                 // class flags
inline constexpr int32_t kManyInstances = 0x7FFFFFFF;
inline constexpr int32_t kRootUnitId = 0;
inline constexpr SpeakerArrangement kSpeakerM = 0x80000;
inline constexpr SpeakerArrangement kSpeakerL = 0x1, kSpeakerR = 0x2;
inline constexpr SpeakerArrangement kSpeakerStereo = kSpeakerL | kSpeakerR;
static_assert(kSpeakerStereo == 0x3);

// --- Records ----------------------------------------------------------------

struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

struct PClassInfo {
    unsigned char cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
};

struct PClassInfo2 {
    unsigned char cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

struct PClassInfoW {
    unsigned char cid[16];
    int32_t cardinality;
    char category[32];
    char16 name[64];
    uint32_t classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

struct BusInfo {
    int32_t mediaType;
    int32_t direction;
    int32_t channelCount;
    char16 name[128];
    int32_t busType;
    uint32_t flags;
};

struct RoutingInfo {
    int32_t mediaType;
    int32_t busIndex;
    int32_t channel;
};

struct ParameterInfo {
    ParamID id;
    char16 title[128];
    char16 shortTitle[128];
    char16 units[128];
    int32_t stepCount;
    ParamValue defaultNormalizedValue;
    int32_t unitId;
    int32_t flags;
};

struct ProcessSetup {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32_t numChannels;
    uint64_t silenceFlags;
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct ProcessData {
    int32_t processMode;
    int32_t symbolicSampleSize;
    int32_t numSamples;
    int32_t numInputs;
    int32_t numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// --- Function tables --------------------------------------------------------

#define VST3_INTERFACE(Name) \
    struct Name##Vtbl;       \
    struct Name {            \
        const Name##Vtbl* vtbl; \
    }

VST3_INTERFACE(FUnknown);
VST3_INTERFACE(IPluginFactory3);
VST3_INTERFACE(IComponent);
VST3_INTERFACE(IAudioProcessor);
VST3_INTERFACE(IProcessContextRequirements);
VST3_INTERFACE(IEditController);
VST3_INTERFACE(IMidiMapping);
VST3_INTERFACE(IBStream);
VST3_INTERFACE(IParameterChanges);
VST3_INTERFACE(IParamValueQueue);
VST3_INTERFACE(IComponentHandler);
VST3_INTERFACE(IHostApplication);
#undef VST3_INTERFACE

typedef IPluginFactory3 IPluginFactory;
typedef IPluginFactory3 IPluginFactory2;
struct IPluginBase;  // reached only as FUnknown, IComponent or IEditController

// The three slots every table starts with.
#define VST3_FUNKNOWN_SLOTS(Self)                                                    \
    /* Writes the interface for iid into *obj, a new reference the caller       \
       releases, or writes null and answers kNoInterface. [any thread, any state] */ \
    tresult (*queryInterface)(Self* self, const unsigned char* iid, void** obj);  \
    /* Adds a reference; answers the new count. [any thread, any state] */        \
    uint32_t (*addRef)(Self* self);                                               \
    /* Drops a reference; the last one frees the object. [any thread, any state] */ \
    uint32_t (*release)(Self* self)

struct FUnknownVtbl {
    VST3_FUNKNOWN_SLOTS(FUnknown);
};
inline constexpr Tuid Steinberg_FUnknown_iid = tuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr Tuid Steinberg_IPluginBase_iid = tuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

struct IPluginFactory3Vtbl {
    VST3_FUNKNOWN_SLOTS(IPluginFactory3);
    // IPluginFactory
    // Fills vendor, url, email and flags. [any thread, loaded]
    tresult (*getFactoryInfo)(IPluginFactory3* self, PFactoryInfo* info);
    // Number of classes the factory describes. [any thread, loaded]
    int32_t (*countClasses)(IPluginFactory3* self);
    // Describes class `index` (0 to countClasses - 1). [any thread, loaded]
    tresult (*getClassInfo)(IPluginFactory3* self, int32_t index, PClassInfo* info);
    // Creates an object of class `cid` and writes its interface `iid` to *obj,
    // a new reference the caller releases. [any thread, loaded]
    tresult (*createInstance)(IPluginFactory3* self, FIDString cid, FIDString iid, void** obj);
    // IPluginFactory2
    // Describes class `index` with flags, subcategories and versions. [any thread, loaded]
    tresult (*getClassInfo2)(IPluginFactory3* self, int32_t index, PClassInfo2* info);
    // IPluginFactory3
    // As getClassInfo2, with the names and versions in UTF-16. [any thread, loaded]
    tresult (*getClassInfoUnicode)(IPluginFactory3* self, int32_t index, PClassInfoW* info);
    // Offers the host context to the factory; lent for the call. [main thread, loaded]
    tresult (*setHostContext)(IPluginFactory3* self, FUnknown* context);
};
inline constexpr Tuid Steinberg_IPluginFactory_iid = tuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr Tuid Steinberg_IPluginFactory2_iid = tuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Tuid Steinberg_IPluginFactory3_iid = tuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

struct IComponentVtbl {
    VST3_FUNKNOWN_SLOTS(IComponent);
    // IPluginBase
    // Starts the component's life with the host context, given until terminate.
    // [main thread, created]
    tresult (*initialize)(IComponent* self, FUnknown* context);
    // Ends it; the context may no longer be used. [main thread, initialized]
    tresult (*terminate)(IComponent* self);
    // IComponent
    // Copies the edit controller's class identifier into cid. [main thread, initialized]
    tresult (*getControllerClassId)(IComponent* self, unsigned char cid[16]);
    // Selects an I/O mode. [main thread, inactive]
    tresult (*setIoMode)(IComponent* self, int32_t mode);
    // Number of buses of a media type and direction. [main thread, initialized]
    int32_t (*getBusCount)(IComponent* self, int32_t type, int32_t dir);
    // Describes one bus into the caller's record. [main thread, initialized]
    tresult (*getBusInfo)(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
    // Routing between input and output channels. [main thread, initialized]
    tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
    // Switches one bus on or off. [main thread, inactive]
    tresult (*activateBus)(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state);
    // Activates (state 1) or deactivates (state 0) the component. [main thread, initialized]
    tresult (*setActive)(IComponent* self, TBool state);
    // Loads a saved state from a stream lent for the call; may come while
    // audio is processed. [main thread, initialized]
    tresult (*setState)(IComponent* self, IBStream* state);
    // Saves the state into a stream lent for the call; may come while audio
    // is processed. [main thread, initialized]
    tresult (*getState)(IComponent* self, IBStream* state);
};
inline constexpr Tuid Steinberg_Vst_IComponent_iid = tuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

struct IAudioProcessorVtbl {
    VST3_FUNKNOWN_SLOTS(IAudioProcessor);
    // Proposes speaker arrangements for all buses. [main thread, inactive]
    tresult (*setBusArrangements)(IAudioProcessor* self, SpeakerArrangement* inputs, int32_t numIns,
                                  SpeakerArrangement* outputs, int32_t numOuts);
    // Arrangement of one bus. [main thread, initialized]
    tresult (*getBusArrangement)(IAudioProcessor* self, int32_t dir, int32_t index,
                                 SpeakerArrangement* arr);
    // Whether samples of this symbolic size can be processed. [main thread, initialized]
    tresult (*canProcessSampleSize)(IAudioProcessor* self, int32_t symbolicSampleSize);
    // Latency in samples. [main thread, initialized]
    uint32_t (*getLatencySamples)(IAudioProcessor* self);
    // Sample rate, block size and mode for the next activation. [main thread, inactive]
    tresult (*setupProcessing)(IAudioProcessor* self, ProcessSetup* setup);
    // Announces that processing starts or stops. [audio or main thread, active]
    tresult (*setProcessing)(IAudioProcessor* self, TBool state);
    // Processes one block of audio and parameter changes; the block and all
    // it points to are lent for the call. [audio thread, active]
    tresult (*process)(IAudioProcessor* self, ProcessData* data);
    // Tail length in samples. [main thread, initialized]
    uint32_t (*getTailSamples)(IAudioProcessor* self);
};
inline constexpr Tuid Steinberg_Vst_IAudioProcessor_iid = tuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

struct IProcessContextRequirementsVtbl {
    VST3_FUNKNOWN_SLOTS(IProcessContextRequirements);
    // Flags of the ProcessContext fields the processor needs. [main thread, initialized]
    uint32_t (*getProcessContextRequirements)(IProcessContextRequirements* self);
};
inline constexpr Tuid Steinberg_Vst_IProcessContextRequirements_iid =
    tuid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

struct IEditControllerVtbl {
    VST3_FUNKNOWN_SLOTS(IEditController);
    // IPluginBase
    // Starts the controller's life with the host context, given until terminate.
    // [main thread, created]
    tresult (*initialize)(IEditController* self, FUnknown* context);
    // Ends it; the context may no longer be used. [main thread, initialized]
    tresult (*terminate)(IEditController* self);
    // IEditController
    // Takes over the processor's saved state from a stream lent for the call.
    // [main thread, initialized]
    tresult (*setComponentState)(IEditController* self, IBStream* state);
    // Loads the controller's own state from a stream lent for the call. [main thread, initialized]
    tresult (*setState)(IEditController* self, IBStream* state);
    // Saves the controller's own state into a stream lent for the call. [main thread, initialized]
    tresult (*getState)(IEditController* self, IBStream* state);
    // Number of parameters. [main thread, initialized]
    int32_t (*getParameterCount)(IEditController* self);
    // Describes parameter `index` into the caller's record. [main thread, initialized]
    tresult (*getParameterInfo)(IEditController* self, int32_t index, ParameterInfo* info);
    // Display text of a normalized value, into the host's 128 units. [main thread, initialized]
    tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue normalized,
                                     char16 string[128]);
    // Normalized value of a typed text (zero-terminated UTF-16). [main thread, initialized]
    tresult (*getParamValueByString)(IEditController* self, ParamID id, char16* string,
                                     ParamValue* normalized);
    // Plain value of a normalized one. [main thread, initialized]
    ParamValue (*normalizedParamToPlain)(IEditController* self, ParamID id, ParamValue normalized);
    // Normalized value of a plain one. [main thread, initialized]
    ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, ParamValue plain);
    // The controller's current normalized value. [main thread, initialized]
    ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
    // Sets the controller's value from a normalized one. [main thread, initialized]
    tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
    // Hands over the host's component handler, or null to take it back; a
    // controller that keeps it counts a reference. [main thread, initialized]
    tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);
    // Creates an editor view, a new reference the caller releases, or null.
    // [main thread, initialized]
    IPlugView* (*createView)(IEditController* self, FIDString name);
};
inline constexpr Tuid Steinberg_Vst_IEditController_iid = tuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

struct IMidiMappingVtbl {
    VST3_FUNKNOWN_SLOTS(IMidiMapping);
    // Parameter assigned to a MIDI controller, written to *id on success. [main thread, initialized]
    tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32_t busIndex, int16_t channel,
                                           int16_t midiControllerNumber, ParamID* id);
};
inline constexpr Tuid Steinberg_Vst_IMidiMapping_iid = tuid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

// --- Host objects -----------------------------------------------------------

struct IBStreamVtbl {
    VST3_FUNKNOWN_SLOTS(IBStream);
    // Reads up to numBytes; *numBytesRead (if given) gets the count delivered. [main thread, lent]
    tresult (*read)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    // Writes up to numBytes; *numBytesWritten (if given) gets the count taken. [main thread, lent]
    tresult (*write)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    // Moves to pos relative to mode (kIBSeekSet, kIBSeekCur, kIBSeekEnd). [main thread, lent]
    tresult (*seek)(IBStream* self, int64_t pos, int32_t mode, int64_t* result);
    // Current position. [main thread, lent]
    tresult (*tell)(IBStream* self, int64_t* pos);
};
inline constexpr Tuid Steinberg_IBStream_iid = tuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

struct IParamValueQueueVtbl {
    VST3_FUNKNOWN_SLOTS(IParamValueQueue);
    // Parameter this queue changes. [audio thread, lent]
    ParamID (*getParameterId)(IParamValueQueue* self);
    // Number of change points. [audio thread, lent]
    int32_t (*getPointCount)(IParamValueQueue* self);
    // Sample offset and normalized value of point `index`. [audio thread, lent]
    tresult (*getPoint)(IParamValueQueue* self, int32_t index, int32_t* sampleOffset, ParamValue* value);
    // Appends a point; *index gets its position. [audio thread, lent]
    tresult (*addPoint)(IParamValueQueue* self, int32_t sampleOffset, ParamValue value, int32_t* index);
};
inline constexpr Tuid Steinberg_Vst_IParamValueQueue_iid = tuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

struct IParameterChangesVtbl {
    VST3_FUNKNOWN_SLOTS(IParameterChanges);
    // Number of parameter queues in this block. [audio thread, lent]
    int32_t (*getParameterCount)(IParameterChanges* self);
    // Queue `index`, or null; borrowed for the call, never released. [audio thread, lent]
    IParamValueQueue* (*getParameterData)(IParameterChanges* self, int32_t index);
    // Queue for *id, created if needed; *index gets its position. Borrowed
    // for the call, never released. [audio thread, lent]
    IParamValueQueue* (*addParameterData)(IParameterChanges* self, const ParamID* id, int32_t* index);
};
inline constexpr Tuid Steinberg_Vst_IParameterChanges_iid = tuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

struct IComponentHandlerVtbl {
    VST3_FUNKNOWN_SLOTS(IComponentHandler);
    // The user starts editing a parameter. [main thread, held]
    tresult (*beginEdit)(IComponentHandler* self, ParamID id);
    // The user sets a parameter to a normalized value. [main thread, held]
    tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
    // The user stops editing a parameter. [main thread, held]
    tresult (*endEdit)(IComponentHandler* self, ParamID id);
    // Asks the host to reload parts of the component. [main thread, held]
    tresult (*restartComponent)(IComponentHandler* self, int32_t flags);
};
inline constexpr Tuid Steinberg_Vst_IComponentHandler_iid = tuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

struct IHostApplicationVtbl {
    VST3_FUNKNOWN_SLOTS(IHostApplication);
    // The host's name in UTF-16, into the caller's 128 units. [main thread, given]
    tresult (*getName)(IHostApplication* self, char16 name[128]);
    // Creates a host object (message, attribute list) and writes it to *obj,
    // a new reference the caller releases. [main thread, given]
    tresult (*createInstance)(IHostApplication* self, unsigned char cid[16], unsigned char iid[16], void** obj);
};
inline constexpr Tuid Steinberg_Vst_IHostApplication_iid = tuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

// Interfaces known here by identifier only; their tables are not described.
inline constexpr Tuid Steinberg_Vst_IConnectionPoint_iid = tuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Tuid Steinberg_Vst_IEventList_iid = tuid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
inline constexpr Tuid Steinberg_IPlugView_iid = tuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

#undef VST3_FUNKNOWN_SLOTS

// --- Layout checks ----------------------------------------------------------

#define VST3_CHECK(Record, field, offset) \
    static_assert(offsetof(Record, field) == (offset), #Record "." #field " offset")

// Natural alignment: each record is aligned as its widest field.
static_assert(alignof(PFactoryInfo) == 4 && alignof(PClassInfo) == 4 && alignof(PClassInfo2) == 4);
static_assert(alignof(PClassInfoW) == 4 && alignof(BusInfo) == 4 && alignof(RoutingInfo) == 4);
static_assert(alignof(ParameterInfo) == 8 && alignof(ProcessSetup) == 8);
static_assert(alignof(AudioBusBuffers) == 8 && alignof(ProcessData) == 8);
static_assert(alignof(Tuid) == 1);

static_assert(sizeof(PFactoryInfo) == 452);
VST3_CHECK(PFactoryInfo, vendor, 0);
VST3_CHECK(PFactoryInfo, url, 64);
VST3_CHECK(PFactoryInfo, email, 320);
VST3_CHECK(PFactoryInfo, flags, 448);

static_assert(sizeof(PClassInfo) == 116);
VST3_CHECK(PClassInfo, cid, 0);
VST3_CHECK(PClassInfo, cardinality, 16);
VST3_CHECK(PClassInfo, category, 20);
VST3_CHECK(PClassInfo, name, 52);

static_assert(sizeof(PClassInfo2) == 440);
VST3_CHECK(PClassInfo2, cid, 0);
VST3_CHECK(PClassInfo2, cardinality, 16);
VST3_CHECK(PClassInfo2, category, 20);
VST3_CHECK(PClassInfo2, name, 52);
VST3_CHECK(PClassInfo2, classFlags, 116);
VST3_CHECK(PClassInfo2, subCategories, 120);
VST3_CHECK(PClassInfo2, vendor, 248);
VST3_CHECK(PClassInfo2, version, 312);
VST3_CHECK(PClassInfo2, sdkVersion, 376);

static_assert(sizeof(PClassInfoW) == 696);
VST3_CHECK(PClassInfoW, cid, 0);
VST3_CHECK(PClassInfoW, cardinality, 16);
VST3_CHECK(PClassInfoW, category, 20);
VST3_CHECK(PClassInfoW, name, 52);
VST3_CHECK(PClassInfoW, classFlags, 180);
VST3_CHECK(PClassInfoW, subCategories, 184);
VST3_CHECK(PClassInfoW, vendor, 312);
VST3_CHECK(PClassInfoW, version, 440);
VST3_CHECK(PClassInfoW, sdkVersion, 568);

static_assert(sizeof(BusInfo) == 276);
VST3_CHECK(BusInfo, mediaType, 0);
VST3_CHECK(BusInfo, direction, 4);
VST3_CHECK(BusInfo, channelCount, 8);
VST3_CHECK(BusInfo, name, 12);
VST3_CHECK(BusInfo, busType, 268);
VST3_CHECK(BusInfo, flags, 272);

static_assert(sizeof(RoutingInfo) == 12);
VST3_CHECK(RoutingInfo, mediaType, 0);
VST3_CHECK(RoutingInfo, busIndex, 4);
VST3_CHECK(RoutingInfo, channel, 8);

static_assert(sizeof(ParameterInfo) == 792);
VST3_CHECK(ParameterInfo, id, 0);
VST3_CHECK(ParameterInfo, title, 4);
VST3_CHECK(ParameterInfo, shortTitle, 260);
VST3_CHECK(ParameterInfo, units, 516);
VST3_CHECK(ParameterInfo, stepCount, 772);
VST3_CHECK(ParameterInfo, defaultNormalizedValue, 776);
VST3_CHECK(ParameterInfo, unitId, 784);
VST3_CHECK(ParameterInfo, flags, 788);

static_assert(sizeof(ProcessSetup) == 24);
VST3_CHECK(ProcessSetup, processMode, 0);
VST3_CHECK(ProcessSetup, symbolicSampleSize, 4);
VST3_CHECK(ProcessSetup, maxSamplesPerBlock, 8);
VST3_CHECK(ProcessSetup, sampleRate, 16);

static_assert(sizeof(AudioBusBuffers) == 24);
VST3_CHECK(AudioBusBuffers, numChannels, 0);
VST3_CHECK(AudioBusBuffers, silenceFlags, 8);
VST3_CHECK(AudioBusBuffers, channelBuffers32, 16);
VST3_CHECK(AudioBusBuffers, channelBuffers64, 16);

static_assert(sizeof(ProcessData) == 80);
VST3_CHECK(ProcessData, processMode, 0);
VST3_CHECK(ProcessData, symbolicSampleSize, 4);
VST3_CHECK(ProcessData, numSamples, 8);
VST3_CHECK(ProcessData, numInputs, 12);
VST3_CHECK(ProcessData, numOutputs, 16);
VST3_CHECK(ProcessData, inputs, 24);
VST3_CHECK(ProcessData, outputs, 32);
VST3_CHECK(ProcessData, inputParameterChanges, 40);
VST3_CHECK(ProcessData, outputParameterChanges, 48);
VST3_CHECK(ProcessData, inputEvents, 56);
VST3_CHECK(ProcessData, outputEvents, 64);
VST3_CHECK(ProcessData, processContext, 72);

// Slot positions: the index of a slot is its offset over the pointer width.
#define VST3_SLOT(Vtbl, slot, index) \
    static_assert(offsetof(Vtbl, slot) == (index) * sizeof(void*), #Vtbl "." #slot " slot")
#define VST3_FUNKNOWN_SLOT_CHECKS(Vtbl)   \
    VST3_SLOT(Vtbl, queryInterface, 0); \
    VST3_SLOT(Vtbl, addRef, 1);         \
    VST3_SLOT(Vtbl, release, 2)

VST3_FUNKNOWN_SLOT_CHECKS(FUnknownVtbl);
static_assert(sizeof(FUnknownVtbl) == 3 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IPluginFactory3Vtbl);
VST3_SLOT(IPluginFactory3Vtbl, getFactoryInfo, 3);
VST3_SLOT(IPluginFactory3Vtbl, countClasses, 4);
VST3_SLOT(IPluginFactory3Vtbl, getClassInfo, 5);
VST3_SLOT(IPluginFactory3Vtbl, createInstance, 6);
VST3_SLOT(IPluginFactory3Vtbl, getClassInfo2, 7);
VST3_SLOT(IPluginFactory3Vtbl, getClassInfoUnicode, 8);
VST3_SLOT(IPluginFactory3Vtbl, setHostContext, 9);
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IComponentVtbl);
VST3_SLOT(IComponentVtbl, initialize, 3);
VST3_SLOT(IComponentVtbl, terminate, 4);
VST3_SLOT(IComponentVtbl, getControllerClassId, 5);
VST3_SLOT(IComponentVtbl, setIoMode, 6);
VST3_SLOT(IComponentVtbl, getBusCount, 7);
VST3_SLOT(IComponentVtbl, getBusInfo, 8);
VST3_SLOT(IComponentVtbl, getRoutingInfo, 9);
VST3_SLOT(IComponentVtbl, activateBus, 10);
VST3_SLOT(IComponentVtbl, setActive, 11);
VST3_SLOT(IComponentVtbl, setState, 12);
VST3_SLOT(IComponentVtbl, getState, 13);
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IAudioProcessorVtbl);
VST3_SLOT(IAudioProcessorVtbl, setBusArrangements, 3);
VST3_SLOT(IAudioProcessorVtbl, getBusArrangement, 4);
VST3_SLOT(IAudioProcessorVtbl, canProcessSampleSize, 5);
VST3_SLOT(IAudioProcessorVtbl, getLatencySamples, 6);
VST3_SLOT(IAudioProcessorVtbl, setupProcessing, 7);
VST3_SLOT(IAudioProcessorVtbl, setProcessing, 8);
VST3_SLOT(IAudioProcessorVtbl, process, 9);
VST3_SLOT(IAudioProcessorVtbl, getTailSamples, 10);
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IProcessContextRequirementsVtbl);
VST3_SLOT(IProcessContextRequirementsVtbl, getProcessContextRequirements, 3);
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IEditControllerVtbl);
VST3_SLOT(IEditControllerVtbl, initialize, 3);
VST3_SLOT(IEditControllerVtbl, terminate, 4);
VST3_SLOT(IEditControllerVtbl, setComponentState, 5);
VST3_SLOT(IEditControllerVtbl, setState, 6);
VST3_SLOT(IEditControllerVtbl, getState, 7);
VST3_SLOT(IEditControllerVtbl, getParameterCount, 8);
VST3_SLOT(IEditControllerVtbl, getParameterInfo, 9);
VST3_SLOT(IEditControllerVtbl, getParamStringByValue, 10);
VST3_SLOT(IEditControllerVtbl, getParamValueByString, 11);
VST3_SLOT(IEditControllerVtbl, normalizedParamToPlain, 12);
VST3_SLOT(IEditControllerVtbl, plainParamToNormalized, 13);
VST3_SLOT(IEditControllerVtbl, getParamNormalized, 14);
VST3_SLOT(IEditControllerVtbl, setParamNormalized, 15);
VST3_SLOT(IEditControllerVtbl, setComponentHandler, 16);
VST3_SLOT(IEditControllerVtbl, createView, 17);
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IMidiMappingVtbl);
VST3_SLOT(IMidiMappingVtbl, getMidiControllerAssignment, 3);
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IBStreamVtbl);
VST3_SLOT(IBStreamVtbl, read, 3);
VST3_SLOT(IBStreamVtbl, write, 4);
VST3_SLOT(IBStreamVtbl, seek, 5);
VST3_SLOT(IBStreamVtbl, tell, 6);
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IParamValueQueueVtbl);
VST3_SLOT(IParamValueQueueVtbl, getParameterId, 3);
VST3_SLOT(IParamValueQueueVtbl, getPointCount, 4);
VST3_SLOT(IParamValueQueueVtbl, getPoint, 5);
VST3_SLOT(IParamValueQueueVtbl, addPoint, 6);
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IParameterChangesVtbl);
VST3_SLOT(IParameterChangesVtbl, getParameterCount, 3);
VST3_SLOT(IParameterChangesVtbl, getParameterData, 4);
VST3_SLOT(IParameterChangesVtbl, addParameterData, 5);
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IComponentHandlerVtbl);
VST3_SLOT(IComponentHandlerVtbl, beginEdit, 3);
VST3_SLOT(IComponentHandlerVtbl, performEdit, 4);
VST3_SLOT(IComponentHandlerVtbl, endEdit, 5);
VST3_SLOT(IComponentHandlerVtbl, restartComponent, 6);
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));

VST3_FUNKNOWN_SLOT_CHECKS(IHostApplicationVtbl);
VST3_SLOT(IHostApplicationVtbl, getName, 3);
VST3_SLOT(IHostApplicationVtbl, createInstance, 4);
static_assert(sizeof(IHostApplicationVtbl) == 5 * sizeof(void*));

#undef VST3_FUNKNOWN_SLOT_CHECKS

// An interface is its one table pointer.
static_assert(sizeof(FUnknown) == sizeof(void*) && alignof(FUnknown) == alignof(void*));
static_assert(sizeof(IComponent) == sizeof(void*) && sizeof(IEditController) == sizeof(void*));
#undef VST3_SLOT
#undef VST3_CHECK
