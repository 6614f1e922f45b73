// The library's one export, clap_entry, and the factory it leads to.

#include "abi/clap.h"
#include "clap/instance.h"
#include "clap/text.h"
#include "clap/variant.h"
#include "module/export.h"

// init and deinit may each come more than once; the factory is there between
// the first init and the last deinit. There is nothing to set up, so a
// counter is all init keeps.
static uint32_t initCount;

// Always ready. [any thread, never concurrent with another call into the library]
static bool entryInit(const char*) {
    __atomic_add_fetch(&initCount, 1, __ATOMIC_ACQ_REL);
    return true;
}

// A deinit without an init changes nothing. [any thread, never concurrent
// with another call into the library]
static void entryDeinit() {
    uint32_t count = __atomic_load_n(&initCount, __ATOMIC_ACQUIRE);
    while (count > 0 && !__atomic_compare_exchange_n(&initCount, &count, count - 1, false, __ATOMIC_ACQ_REL,
                                                     __ATOMIC_ACQUIRE)) {
    }
}

// The mono and the stereo plug-in. [any thread]
static uint32_t factoryCount(const clap_plugin_factory*) { return kClapVariantCount; }

// Their descriptors at indices 0 and 1, null for any other. [any thread]
static const clap_plugin_descriptor* factoryDescriptor(const clap_plugin_factory*, uint32_t index) {
    return index < kClapVariantCount ? &clapVariants[index].descriptor : nullptr;
}

// Only for one of emberdrive's ids and a host of a compatible version; the
// host is not called here. [any thread]
static const clap_plugin* factoryCreate(const clap_plugin_factory*, const clap_host* host, const char* pluginId) {
    if (!host || !clap_version_is_compatible(host->clap_version)) return nullptr;
    const ClapVariant* variant = clapVariantOf(pluginId);
    return variant ? clapCreateInstance(host, variant) : nullptr;
}

static const clap_plugin_factory pluginFactory = {factoryCount, factoryDescriptor, factoryCreate};

// The plug-in factory between init and deinit. [any thread]
static const void* entryGetFactory(const char* factoryId) {
    if (__atomic_load_n(&initCount, __ATOMIC_ACQUIRE) == 0) return nullptr;
    return textEqual(factoryId, CLAP_PLUGIN_FACTORY_ID) ? &pluginFactory : nullptr;
}

extern "C" EMBERDRIVE_EXPORT const clap_plugin_entry clap_entry = {CLAP_VERSION, entryInit, entryDeinit,
                                                                   entryGetFactory};
