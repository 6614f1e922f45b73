// The module's one static factory: who made the module, the two classes it
// offers, and their creation.

#include "module/export.h"
#include "vst3/abi.h"
#include "vst3/controller.h"
#include "vst3/ids.h"
#include "vst3/plugin.h"

static const char16 dataProductNameW[64] = u"Vexley saturation example";
static const char16 dataVST3ControllerNameW[64] = u"Vexley saturation example Controller";
static const char16 dataProductVersionW[64] = u"1.3.0.1";
static const char16 dataVST3SDKVersionW[64] = u"VST 3.7.12";

// Copies a text with its terminating zero; the rest of the field keeps the
// caller's bytes.
static void writeText(char* field, const char* text) {
    do *field++ = *text; while (*text++);
}

static void writeText16(char16* field, const char16 (&text)[64]) {
    for (int i = 0; i < 64; ++i) field[i] = text[i];
}

static tresult factoryQueryInterface(IPluginFactory3*, const unsigned char* iid, void** obj);
static uint32_t factoryAddRef(IPluginFactory3*) { return 1; }
static uint32_t factoryRelease(IPluginFactory3*) { return 1; }

static tresult factoryGetFactoryInfo(IPluginFactory3*, PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    writeText(info->vendor, "Tennor");
    writeText(info->url, "https://tennor.example/emberdrive");
    writeText(info->email, "support@tennor.example");
    info->flags = kFactoryUnicode;
    return kResultOk;
}

static int32_t factoryCountClasses(IPluginFactory3*) { return 2; }

// The fields the three description records share.
template <typename Info>
static void describeClass(int32_t index, Info* info) {
    const Tuid& cid = index == 0 ? dataPluginCID : dataControllerCID;
    for (int i = 0; i < 16; ++i) info->cid[i] = cid.bytes[i];
    info->cardinality = kManyInstances;
    writeText(info->category, index == 0 ? "Audio Module Class" : "Component Controller Class");
}

template <typename Info>
static void describeClassDetails(int32_t index, Info* info) {
    info->classFlags = index == 0 ? kDistributable : 0;
    writeText(info->subCategories, index == 0 ? "Fx|Distortion" : "");
}

static bool isClassIndex(int32_t index) { return index == 0 || index == 1; }

static tresult factoryGetClassInfo(IPluginFactory3*, int32_t index, PClassInfo* info) {
    if (!isClassIndex(index) || !info) return kInvalidArgument;
    describeClass(index, info);
    writeText(info->name, index == 0 ? "Vexley saturation example" : "Vexley saturation example Controller");
    return kResultOk;
}

static tresult factoryGetClassInfo2(IPluginFactory3*, int32_t index, PClassInfo2* info) {
    if (!isClassIndex(index) || !info) return kInvalidArgument;
    describeClass(index, info);
    writeText(info->name, index == 0 ? "Vexley saturation example" : "Vexley saturation example Controller");
    describeClassDetails(index, info);
    writeText(info->vendor, "");
    writeText(info->version, "1.3.0.1");
    writeText(info->sdkVersion, "VST 3.7.12 | Sextant");
    return kResultOk;
}

static tresult factoryGetClassInfoUnicode(IPluginFactory3*, int32_t index, PClassInfoW* info) {
    if (!isClassIndex(index) || !info) return kInvalidArgument;
    describeClass(index, info);
    writeText16(info->name, index == 0 ? dataProductNameW : dataVST3ControllerNameW);
    describeClassDetails(index, info);
    info->vendor[0] = 0;
    writeText16(info->version, dataProductVersionW);
    writeText16(info->sdkVersion, dataVST3SDKVersionW);
    return kResultOk;
}

static tresult createPlugin(const unsigned char* iid, void** obj) {
    size_t field;
    if (tuidEqual(iid, Steinberg_FUnknown_iid) || tuidEqual(iid, Steinberg_IPluginBase_iid) ||
        tuidEqual(iid, Steinberg_Vst_IComponent_iid))
        field = offsetof(Plugin, vtblIComponent);
    else if (tuidEqual(iid, Steinberg_Vst_IAudioProcessor_iid))
        field = offsetof(Plugin, vtblIAudioProcessor);
    else if (tuidEqual(iid, Steinberg_Vst_IProcessContextRequirements_iid))
        field = offsetof(Plugin, vtblIProcessContextRequirements);
    else
        return kNoInterface;
    Plugin* plugin = pluginCreate();
    if (!plugin) return kOutOfMemory;
    *obj = reinterpret_cast<char*>(plugin) + field;
    return kResultOk;
}

static tresult createController(const unsigned char* iid, void** obj) {
    if (!tuidEqual(iid, Steinberg_FUnknown_iid) && !tuidEqual(iid, Steinberg_IPluginBase_iid) &&
        !tuidEqual(iid, Steinberg_Vst_IEditController_iid))
        return kNoInterface;
    Controller* controller = controllerCreate();
    if (!controller) return kOutOfMemory;
    *obj = controller;
    return kResultOk;
}

static tresult factoryCreateInstance(IPluginFactory3*, FIDString cid, FIDString iid, void** obj) {
    if (!cid || !iid || !obj) return kInvalidArgument;
    const unsigned char* classId = reinterpret_cast<const unsigned char*>(cid);
    const unsigned char* interfaceId = reinterpret_cast<const unsigned char*>(iid);
    if (tuidEqual(classId, dataPluginCID)) return createPlugin(interfaceId, obj);
    if (tuidEqual(classId, dataControllerCID)) return createController(interfaceId, obj);
    *obj = nullptr;
    return kNoInterface;
}

static tresult factorySetHostContext(IPluginFactory3*, FUnknown*) { return kNotImplemented; }

static const IPluginFactory3Vtbl factoryVtbl = {
    factoryQueryInterface,
    factoryAddRef,
    factoryRelease,
    factoryGetFactoryInfo,
    factoryCountClasses,
    factoryGetClassInfo,
    factoryCreateInstance,
    factoryGetClassInfo2,
    factoryGetClassInfoUnicode,
    factorySetHostContext,
};

static IPluginFactory3 factory = {&factoryVtbl};

static tresult factoryQueryInterface(IPluginFactory3*, const unsigned char* iid, void** obj) {
    if (!iid || !obj) return kInvalidArgument;
    if (tuidEqual(iid, Steinberg_FUnknown_iid) || tuidEqual(iid, Steinberg_IPluginFactory_iid) ||
        tuidEqual(iid, Steinberg_IPluginFactory2_iid) || tuidEqual(iid, Steinberg_IPluginFactory3_iid)) {
        *obj = &factory;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

extern "C" EMBERDRIVE_EXPORT IPluginFactory* GetPluginFactory() { return &factory; }
