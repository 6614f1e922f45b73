/*
 * Loads a plug-in binary, binds its entry, exit and factory functions by name, and balances
 * entries against exits. load resolves the bundle, opens the library, looks up the names that the
 * binary's format uses, and enters the module unless the caller chose manual entry. entries_
 * counts the successful entries, and the destructor works it back down to zero.
 */
#include "host/module.h"

#include "host/bundle.h"

namespace host {

template <class F> static F function(Library& library, const char* name) {
    return reinterpret_cast<F>(library.symbol(name));
}

std::unique_ptr<Module> Module::load(const std::string& path, std::string* error, Entry entry) {
    BundleLocation location;
    if (!locateBundle(path, &location, error)) return nullptr;
    std::unique_ptr<Library> library = openLibrary(location.binaryPath, error);
    if (!library) return nullptr;

    std::unique_ptr<Module> module(new Module);
    module->bundlePath_ = location.bundlePath;
    module->format_ = binaryFormat(location.binaryPath);
    module->getFactory_ = function<IPluginFactory3* (*)()>(*library, "GetPluginFactory");
    switch (module->format_) {
    case BinaryFormat::elf:
        module->entry_ = function<bool (*)(void*)>(*library, "ModuleEntry");
        module->exit_ = function<bool (*)()>(*library, "ModuleExit");
        break;
    case BinaryFormat::machO:
        module->entry_ = function<bool (*)(void*)>(*library, "bundleEntry");
        module->exit_ = function<bool (*)()>(*library, "bundleExit");
        break;
    default:
        // Windows runs DllMain itself; InitDll and ExitDll are optional.
        module->initDll_ = function<bool (*)()>(*library, "InitDll");
        module->exit_ = function<bool (*)()>(*library, "ExitDll");
        break;
    }
    // The lookups above still needed the local pointer. From here the module owns the library, so
    // the early returns below release both together.
    module->library_ = std::move(library);

    const std::string& binary = location.binaryPath;
    if (!module->getFactory_) {
        if (error) *error = binary + " exports no GetPluginFactory";
        return nullptr;
    }
    const bool needsEntry = module->format_ == BinaryFormat::elf || module->format_ == BinaryFormat::machO;
    if (needsEntry && (!module->entry_ || !module->exit_)) {
        if (error) *error = binary + " exports no " + (module->format_ == BinaryFormat::elf ? "ModuleEntry/ModuleExit" : "bundleEntry/bundleExit");
        return nullptr;
    }
    // A failed entry leaves entries_ at zero, so destroying the module on this path does not call
    // its exit function.
    if (entry == Entry::automatic && !module->enter()) {
        if (error) *error = binary + ": the module's entry function failed";
        return nullptr;
    }
    return module;
}

// Members are destroyed after this body has run, so library_ still exists while exit_ is being
// called.
Module::~Module() {
    while (entries_ > 0) exit();
}

bool Module::enter() {
    // ModuleEntry and bundleEntry take the host's handle of the library,
    // which modules do not use and a Library does not expose: null is passed.
    const bool ready = entry_ ? entry_(nullptr) : initDll_ ? initDll_() : true;
    if (ready) ++entries_;
    return ready;
}

bool Module::exit() {
    // The count drops whatever the module answers, which lets the destructor's loop end even if
    // exit_ returns false.
    --entries_;
    return exit_ ? exit_() : true;
}

IPluginFactory3* Module::getPluginFactory() const { return getFactory_(); }

PluginFactory Module::factory() const { return PluginFactory(Ref<IPluginFactory3>::adopt(getFactory_())); }

}  // namespace host
