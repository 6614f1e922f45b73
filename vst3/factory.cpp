// The module's one static factory: who made the module, the two classes it
// offers, and their creation.

#include "core/product.h"
#include "module/export.h"
#include "abi/abi.h"
#include "vst3/controller.h"
#include "vst3/plugin.h"
#include "vst3/variant.h"

// Copies a text with its terminating zero; the rest of the field keeps the
// caller's bytes.
static void writeText(char* field, const char* text) {
    do *field++ = *text; while (*text++);
}

static void writeText16(char16* field, const char16* text) {
    for (int i = 0; i < 64; ++i) field[i] = text[i];
}

static tresult factoryQueryInterface(IPluginFactory3*, const unsigned char* iid, void** obj);
// The factory is one static object: counting references changes nothing.
static uint32_t factoryAddRef(IPluginFactory3*) { return 1; }
static uint32_t factoryRelease(IPluginFactory3*) { return 1; }

// Tennor's vendor, address and mail, with UTF-16 class names offered.
static tresult factoryGetFactoryInfo(IPluginFactory3*, PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    writeText(info->vendor, EMBERDRIVE_VENDOR);
    writeText(info->url, EMBERDRIVE_VENDOR_URL);
    writeText(info->email, EMBERDRIVE_VENDOR_EMAIL);
    info->flags = kFactoryUnicode;
    return kResultOk;
}

// The creation of each class: kNoInterface, with nothing made, for an
// interface the record's table does not hand out at creation, kOutOfMemory
// when the record cannot be had; otherwise the interface with the object's
// one reference. Nothing is allocated for an identifier the object does not
// answer.
template <class Record>
static tresult createRecord(const RecordInterfaces& interfaces, Record* (*create)(), const unsigned char* iid,
                            void** obj) {
    const RecordInterface* entry = recordInterfaceFor(interfaces, iid);
    if (!entry || !entry->fromFactory) return kNoInterface;
    Record* record = create();
    if (!record) return kOutOfMemory;
    *obj = recordInterfacePointer(record, entry);
    return kResultOk;
}

static tresult createPlugin(const unsigned char* iid, void** obj) {
    return createRecord(pluginInterfaces, pluginCreate, iid, obj);
}

static tresult createController(const unsigned char* iid, void** obj) {
    return createRecord(controllerInterfaces, controllerCreate, iid, obj);
}

// The version is the project's (CMakeLists.txt), handed in by the build, so
// the factory, moduleinfo.json, the macOS bundle and the packages say the same.
#ifndef EMBERDRIVE_VERSION
#error "the build passes the product version as EMBERDRIVE_VERSION"
#endif
static const char16 dataProductVersionW[64] = u"" EMBERDRIVE_VERSION;
static const char16 dataVST3SDKVersionW[64] = u"VST 3.7.12";

// What the factory says about each class, in class index order, and how it
// makes one; identifiers and names are the module's variant's.
struct ClassDescription {
    const Vst3VariantClass* identity;  // identifier and names
    const char* category;
    uint32_t classFlags;
    const char* subCategories;
    tresult (*create)(const unsigned char* iid, void** obj);
};

static const ClassDescription classes[] = {
    {
        .identity = &vst3Variant.processor,
        .category = "Audio Module Class",
        .classFlags = kDistributable,
        .subCategories = "Fx|Distortion",
        .create = createPlugin,
    },
    {
        .identity = &vst3Variant.controller,
        .category = "Component Controller Class",
        .classFlags = 0,
        .subCategories = "",
        .create = createController,
    },
};
static constexpr int32_t classCount = sizeof(classes) / sizeof(classes[0]);

// The fields the three description records share.
template <typename Info>
static void describeClass(const ClassDescription& description, Info* info) {
    for (int i = 0; i < 16; ++i) info->cid[i] = description.identity->cid->bytes[i];
    info->cardinality = kManyInstances;
    writeText(info->category, description.category);
}

template <typename Info>
static void describeClassDetails(const ClassDescription& description, Info* info) {
    info->classFlags = description.classFlags;
    writeText(info->subCategories, description.subCategories);
}

static int32_t factoryCountClasses(IPluginFactory3*) { return classCount; }

static bool isClassIndex(int32_t index) { return index >= 0 && index < classCount; }

// The three descriptions of a class: kInvalidArgument, with the record
// untouched, for an index out of range or a null record.
static tresult factoryGetClassInfo(IPluginFactory3*, int32_t index, PClassInfo* info) {
    if (!isClassIndex(index) || !info) return kInvalidArgument;
    describeClass(classes[index], info);
    writeText(info->name, classes[index].identity->name);
    return kResultOk;
}

static tresult factoryGetClassInfo2(IPluginFactory3*, int32_t index, PClassInfo2* info) {
    if (!isClassIndex(index) || !info) return kInvalidArgument;
    describeClass(classes[index], info);
    writeText(info->name, classes[index].identity->name);
    describeClassDetails(classes[index], info);
    writeText(info->vendor, "");
    writeText(info->version, EMBERDRIVE_VERSION);
    writeText(info->sdkVersion, "VST 3.7.12 | Sextant");
    return kResultOk;
}

static tresult factoryGetClassInfoUnicode(IPluginFactory3*, int32_t index, PClassInfoW* info) {
    if (!isClassIndex(index) || !info) return kInvalidArgument;
    describeClass(classes[index], info);
    writeText16(info->name, classes[index].identity->nameW);
    describeClassDetails(classes[index], info);
    info->vendor[0] = 0;
    writeText16(info->version, dataProductVersionW);
    writeText16(info->sdkVersion, dataVST3SDKVersionW);
    return kResultOk;
}

// An unknown class is kNoInterface with *obj null.
static tresult factoryCreateInstance(IPluginFactory3*, FIDString cid, FIDString iid, void** obj) {
    if (!cid || !iid || !obj) return kInvalidArgument;
    const unsigned char* classId = reinterpret_cast<const unsigned char*>(cid);
    const unsigned char* interfaceId = reinterpret_cast<const unsigned char*>(iid);
    for (const ClassDescription& description : classes)
        if (tuidEqual(classId, *description.identity->cid)) return description.create(interfaceId, obj);
    *obj = nullptr;
    return kNoInterface;
}

// The factory needs nothing from the host.
static tresult factorySetHostContext(IPluginFactory3*, FUnknown*) { return kNotImplemented; }

static const IPluginFactory3Vtbl factoryVtbl = {
    .queryInterface = factoryQueryInterface,
    .addRef = factoryAddRef,
    .release = factoryRelease,
    .getFactoryInfo = factoryGetFactoryInfo,
    .countClasses = factoryCountClasses,
    .getClassInfo = factoryGetClassInfo,
    .createInstance = factoryCreateInstance,
    .getClassInfo2 = factoryGetClassInfo2,
    .getClassInfoUnicode = factoryGetClassInfoUnicode,
    .setHostContext = factorySetHostContext,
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
