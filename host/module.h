#pragma once
// A loaded VST3 module: its binary, its entry and exit, and its factory.
//
// Objects and wrappers obtained from the module must be gone before the
// Module is destroyed: destruction runs the module's exit and unloads it.

#include <memory>
#include <string>

#include "host/factory.h"
#include "host/loader.h"

namespace host {

class Module {
public:
    // Hosts enter a module right after loading it; counting tests enter and
    // exit by hand.
    enum class Entry { automatic, manual };

    // Loads from a bundle path (".../emberdrive.vst3") or a binary path. On
    // failure answers null with one line in `error`.
    static std::unique_ptr<Module> load(const std::string& path, std::string* error,
                                        Entry entry = Entry::automatic);

    // Exits as often as this object entered, then unloads.
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The platform's entry call: ModuleEntry (ELF), bundleEntry (Mach-O),
    // InitDll where a PE module exports it. True when the module is ready; a
    // module without an entry function (Windows) is always ready.
    bool enter();
    // The matching exit call, answering what the module answers (true when
    // there is none).
    bool exit();
    // Entries made through this object and not yet exited.
    int entries() const { return entries_; }

    // Calls GetPluginFactory: the raw pointer, or the factory with the
    // reference a host takes over from that call.
    IPluginFactory3* getPluginFactory() const;
    PluginFactory factory() const;

    void* symbol(const char* name) const { return library_->symbol(name); }
    const std::string& bundlePath() const { return bundlePath_; }
    const std::string& binaryPath() const { return library_->path(); }
    BinaryFormat format() const { return format_; }

private:
    Module() = default;

    std::unique_ptr<Library> library_;
    std::string bundlePath_;
    BinaryFormat format_ = BinaryFormat::unknown;
    bool (*entry_)(void*) = nullptr;
    bool (*initDll_)() = nullptr;
    bool (*exit_)() = nullptr;
    IPluginFactory3* (*getFactory_)() = nullptr;
    int entries_ = 0;
};

}  // namespace host
