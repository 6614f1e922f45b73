#pragma once
// The VST3 binary interface as emberdrive uses it: records, enumerations,
// interface identifiers and function tables in slot order. Written from the
// published ABI facts; every layout is checked below.
//
// An interface pointer points to a field holding a pointer to a table of
// functions; each function takes that interface pointer first. Tables that
// extend another interface repeat its slots, so one table type serves an
// interface and all its bases (IPluginFactory3Vtbl is also the layout of
// IPluginFactory and IPluginFactory2).
//
// Thread tags: [any thread], [main thread] (set-up, state, controller),
// [audio thread], with the object state a call expects.

#include "vst3/abi_base.h"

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
inline constexpr SpeakerArrangement kSpeakerStereo = 0x3;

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
    /* Writes the interface for iid into *obj and counts a reference, or writes  \
       null and answers kNoInterface. [any thread] */                             \
    tresult (*queryInterface)(Self* self, const unsigned char* iid, void** obj);  \
    /* Adds a reference; answers the new count. [any thread] */                   \
    uint32_t (*addRef)(Self* self);                                               \
    /* Drops a reference; the last one frees the object. [any thread] */          \
    uint32_t (*release)(Self* self)

struct FUnknownVtbl {
    VST3_FUNKNOWN_SLOTS(FUnknown);
};
inline constexpr Tuid Steinberg_FUnknown_iid = tuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
inline constexpr Tuid Steinberg_IPluginBase_iid = tuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

struct IPluginFactory3Vtbl {
    VST3_FUNKNOWN_SLOTS(IPluginFactory3);
    // IPluginFactory
    // Fills vendor, url, email and flags. [any thread]
    tresult (*getFactoryInfo)(IPluginFactory3* self, PFactoryInfo* info);
    // Number of classes the factory describes. [any thread]
    int32_t (*countClasses)(IPluginFactory3* self);
    // Describes class `index`; kInvalidArgument leaves the record untouched. [any thread]
    tresult (*getClassInfo)(IPluginFactory3* self, int32_t index, PClassInfo* info);
    // Creates an object of class `cid` and hands out interface `iid` with one
    // reference owned by the caller. [any thread]
    tresult (*createInstance)(IPluginFactory3* self, FIDString cid, FIDString iid, void** obj);
    // IPluginFactory2
    // Describes class `index` with flags, subcategories and versions. [any thread]
    tresult (*getClassInfo2)(IPluginFactory3* self, int32_t index, PClassInfo2* info);
    // IPluginFactory3
    // As getClassInfo2, with the names and versions in UTF-16. [any thread]
    tresult (*getClassInfoUnicode)(IPluginFactory3* self, int32_t index, PClassInfoW* info);
    // Offers the host context to the factory. [main thread]
    tresult (*setHostContext)(IPluginFactory3* self, FUnknown* context);
};
inline constexpr Tuid Steinberg_IPluginFactory_iid = tuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
inline constexpr Tuid Steinberg_IPluginFactory2_iid = tuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Tuid Steinberg_IPluginFactory3_iid = tuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

struct IComponentVtbl {
    VST3_FUNKNOWN_SLOTS(IComponent);
    // IPluginBase
    // Starts the component's life with the host context (borrowed). [main thread, created or terminated]
    tresult (*initialize)(IComponent* self, FUnknown* context);
    // Ends it; the context is forgotten. [main thread, initialized]
    tresult (*terminate)(IComponent* self);
    // IComponent
    // Copies the edit controller's class identifier into cid. [main thread]
    tresult (*getControllerClassId)(IComponent* self, unsigned char cid[16]);
    // Selects an I/O mode. [main thread, inactive]
    tresult (*setIoMode)(IComponent* self, int32_t mode);
    // Number of buses of a media type and direction. [main thread]
    int32_t (*getBusCount)(IComponent* self, int32_t type, int32_t dir);
    // Describes one bus. [main thread]
    tresult (*getBusInfo)(IComponent* self, int32_t type, int32_t dir, int32_t index, BusInfo* bus);
    // Routing between input and output channels. [main thread]
    tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
    // Switches one bus on or off; takes effect at the next activation. [main thread, inactive]
    tresult (*activateBus)(IComponent* self, int32_t type, int32_t dir, int32_t index, TBool state);
    // Activates (resets the engine) or deactivates the component. [main thread, initialized]
    tresult (*setActive)(IComponent* self, TBool state);
    // Loads a saved state; may run while audio is processed. [main thread, initialized]
    tresult (*setState)(IComponent* self, IBStream* state);
    // Saves the state; may run while audio is processed. [main thread, initialized]
    tresult (*getState)(IComponent* self, IBStream* state);
};
inline constexpr Tuid Steinberg_Vst_IComponent_iid = tuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

struct IAudioProcessorVtbl {
    VST3_FUNKNOWN_SLOTS(IAudioProcessor);
    // Proposes speaker arrangements for all buses. [main thread, inactive]
    tresult (*setBusArrangements)(IAudioProcessor* self, SpeakerArrangement* inputs, int32_t numIns,
                                  SpeakerArrangement* outputs, int32_t numOuts);
    // Arrangement of one bus. [main thread]
    tresult (*getBusArrangement)(IAudioProcessor* self, int32_t dir, int32_t index,
                                 SpeakerArrangement* arr);
    // Whether samples of this symbolic size can be processed. [main thread]
    tresult (*canProcessSampleSize)(IAudioProcessor* self, int32_t symbolicSampleSize);
    // Latency in samples. [main thread]
    uint32_t (*getLatencySamples)(IAudioProcessor* self);
    // Sample rate, block size and mode for the next activation. [main thread, inactive]
    tresult (*setupProcessing)(IAudioProcessor* self, ProcessSetup* setup);
    // Announces that processing starts or stops. [audio or main thread, active]
    tresult (*setProcessing)(IAudioProcessor* self, TBool state);
    // Processes one block of audio and parameter changes. [audio thread, active]
    tresult (*process)(IAudioProcessor* self, ProcessData* data);
    // Tail length in samples. [main thread]
    uint32_t (*getTailSamples)(IAudioProcessor* self);
};
inline constexpr Tuid Steinberg_Vst_IAudioProcessor_iid = tuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

struct IProcessContextRequirementsVtbl {
    VST3_FUNKNOWN_SLOTS(IProcessContextRequirements);
    // Flags of the ProcessContext fields the processor needs. [main thread]
    uint32_t (*getProcessContextRequirements)(IProcessContextRequirements* self);
};
inline constexpr Tuid Steinberg_Vst_IProcessContextRequirements_iid =
    tuid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

struct IEditControllerVtbl {
    VST3_FUNKNOWN_SLOTS(IEditController);
    // IPluginBase
    // Starts the controller's life with the host context (borrowed). [main thread]
    tresult (*initialize)(IEditController* self, FUnknown* context);
    // Ends it; the context is forgotten. [main thread]
    tresult (*terminate)(IEditController* self);
    // IEditController
    // Takes over the processor's saved state. [main thread]
    tresult (*setComponentState)(IEditController* self, IBStream* state);
    // Loads the controller's own state. [main thread]
    tresult (*setState)(IEditController* self, IBStream* state);
    // Saves the controller's own state. [main thread]
    tresult (*getState)(IEditController* self, IBStream* state);
    // Number of parameters. [main thread]
    int32_t (*getParameterCount)(IEditController* self);
    // Describes parameter `index`; a refusal leaves the record untouched. [main thread]
    tresult (*getParameterInfo)(IEditController* self, int32_t index, ParameterInfo* info);
    // Display text of a normalized value, into the host's 128 units. [main thread]
    tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue normalized,
                                     char16 string[128]);
    // Normalized value of a typed text. [main thread]
    tresult (*getParamValueByString)(IEditController* self, ParamID id, char16* string,
                                     ParamValue* normalized);
    // Plain value of a normalized one. [main thread]
    ParamValue (*normalizedParamToPlain)(IEditController* self, ParamID id, ParamValue normalized);
    // Normalized value of a plain one. [main thread]
    ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, ParamValue plain);
    // The controller's current normalized value. [main thread]
    ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
    // Sets the controller's value from a normalized one. [main thread]
    tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
    // Hands over the host's component handler; the controller keeps one reference. [main thread]
    tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);
    // Creates an editor view, or null. [main thread]
    IPlugView* (*createView)(IEditController* self, FIDString name);
};
inline constexpr Tuid Steinberg_Vst_IEditController_iid = tuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

struct IMidiMappingVtbl {
    VST3_FUNKNOWN_SLOTS(IMidiMapping);
    // Parameter assigned to a MIDI controller, written to *id on success. [main thread]
    tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32_t busIndex, int16_t channel,
                                           int16_t midiControllerNumber, ParamID* id);
};
inline constexpr Tuid Steinberg_Vst_IMidiMapping_iid = tuid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

// --- Host objects -----------------------------------------------------------

struct IBStreamVtbl {
    VST3_FUNKNOWN_SLOTS(IBStream);
    // Reads up to numBytes; *numBytesRead (if given) gets the count delivered. [caller's thread]
    tresult (*read)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    // Writes up to numBytes; *numBytesWritten (if given) gets the count taken. [caller's thread]
    tresult (*write)(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    // Moves to pos relative to mode (kIBSeekSet, kIBSeekCur, kIBSeekEnd). [caller's thread]
    tresult (*seek)(IBStream* self, int64_t pos, int32_t mode, int64_t* result);
    // Current position. [caller's thread]
    tresult (*tell)(IBStream* self, int64_t* pos);
};
inline constexpr Tuid Steinberg_IBStream_iid = tuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

struct IParamValueQueueVtbl {
    VST3_FUNKNOWN_SLOTS(IParamValueQueue);
    // Parameter this queue changes. [audio thread]
    ParamID (*getParameterId)(IParamValueQueue* self);
    // Number of change points. [audio thread]
    int32_t (*getPointCount)(IParamValueQueue* self);
    // Sample offset and normalized value of point `index`. [audio thread]
    tresult (*getPoint)(IParamValueQueue* self, int32_t index, int32_t* sampleOffset, ParamValue* value);
    // Appends a point. [audio thread]
    tresult (*addPoint)(IParamValueQueue* self, int32_t sampleOffset, ParamValue value, int32_t* index);
};
inline constexpr Tuid Steinberg_Vst_IParamValueQueue_iid = tuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

struct IParameterChangesVtbl {
    VST3_FUNKNOWN_SLOTS(IParameterChanges);
    // Number of parameter queues in this block. [audio thread]
    int32_t (*getParameterCount)(IParameterChanges* self);
    // Queue `index`, or null. [audio thread]
    IParamValueQueue* (*getParameterData)(IParameterChanges* self, int32_t index);
    // Queue for *id, created if needed; *index gets its position. [audio thread]
    IParamValueQueue* (*addParameterData)(IParameterChanges* self, const ParamID* id, int32_t* index);
};
inline constexpr Tuid Steinberg_Vst_IParameterChanges_iid = tuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

struct IComponentHandlerVtbl {
    VST3_FUNKNOWN_SLOTS(IComponentHandler);
    // The user starts editing a parameter. [main thread]
    tresult (*beginEdit)(IComponentHandler* self, ParamID id);
    // The user sets a parameter to a normalized value. [main thread]
    tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
    // The user stops editing a parameter. [main thread]
    tresult (*endEdit)(IComponentHandler* self, ParamID id);
    // Asks the host to reload parts of the component. [main thread]
    tresult (*restartComponent)(IComponentHandler* self, int32_t flags);
};
inline constexpr Tuid Steinberg_Vst_IComponentHandler_iid = tuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

struct IHostApplicationVtbl {
    VST3_FUNKNOWN_SLOTS(IHostApplication);
    // The host's name in UTF-16. [main thread]
    tresult (*getName)(IHostApplication* self, char16 name[128]);
    // Creates a host object (message, attribute list). [main thread]
    tresult (*createInstance)(IHostApplication* self, unsigned char cid[16], unsigned char iid[16], void** obj);
};
inline constexpr Tuid Steinberg_Vst_IHostApplication_iid = tuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

// Interfaces the module never offers, named so hosts' queries can be tested.
inline constexpr Tuid Steinberg_Vst_IConnectionPoint_iid = tuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Tuid Steinberg_Vst_IEventList_iid = tuid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
inline constexpr Tuid Steinberg_IPlugView_iid = tuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

#undef VST3_FUNKNOWN_SLOTS

// --- Layout checks ----------------------------------------------------------

#define VST3_CHECK(Record, field, offset) \
    static_assert(offsetof(Record, field) == (offset), #Record "." #field " offset")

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

VST3_SLOT(FUnknownVtbl, release, 2);
VST3_SLOT(IPluginFactory3Vtbl, createInstance, 6);
VST3_SLOT(IPluginFactory3Vtbl, setHostContext, 9);
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));
VST3_SLOT(IComponentVtbl, initialize, 3);
VST3_SLOT(IComponentVtbl, getControllerClassId, 5);
VST3_SLOT(IComponentVtbl, getState, 13);
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
VST3_SLOT(IAudioProcessorVtbl, setBusArrangements, 3);
VST3_SLOT(IAudioProcessorVtbl, process, 9);
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));
VST3_SLOT(IEditControllerVtbl, setComponentState, 5);
VST3_SLOT(IEditControllerVtbl, getParamStringByValue, 10);
VST3_SLOT(IEditControllerVtbl, createView, 17);
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));
VST3_SLOT(IBStreamVtbl, tell, 6);
VST3_SLOT(IParamValueQueueVtbl, getPoint, 5);
VST3_SLOT(IParameterChangesVtbl, addParameterData, 5);
VST3_SLOT(IComponentHandlerVtbl, restartComponent, 6);
VST3_SLOT(IHostApplicationVtbl, createInstance, 4);

#undef VST3_SLOT
#undef VST3_CHECK
