#pragma once
// A loaded CLAP library: its binary, its clap_entry record, the library's
// init and deinit, and its plug-in factory.
//
// Plug-ins created from the library must be destroyed before the ClapModule
// is: destruction runs the library's deinit and unloads it.

#include <memory>
#include <string>

#include "abi/clap.h"
#include "host/loader.h"

namespace host {

class ClapModule {
public:
    // Loads a ".clap": the file itself on Linux and Windows, the bundle's
    // Contents/MacOS/<name> on macOS (a ".clap" folder). Refuses a library
    // without clap_entry or built for CLAP 0.x, and calls its init with the
    // path hosts give (the file, or the bundle folder). Null with one line in
    // `error` on failure.
    static std::unique_ptr<ClapModule> load(const std::string& path, std::string* error);

    // The library's deinit, then unloading.
    ~ClapModule();
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap_plugin_entry* entry() const { return entry_; }
    // get_factory("clap.plugin-factory"); null when the library has none.
    const clap_plugin_factory* pluginFactory() const;

    uint32_t pluginCount() const;
    // Descriptor `index`, or null.
    const clap_plugin_descriptor* descriptor(uint32_t index) const;

    const std::string& path() const { return path_; }
    const std::string& binaryPath() const { return library_->path(); }
    BinaryFormat format() const { return format_; }

private:
    ClapModule() = default;

    std::unique_ptr<Library> library_;
    std::string path_;
    BinaryFormat format_ = BinaryFormat::unknown;
    const clap_plugin_entry* entry_ = nullptr;
    bool initialized_ = false;
};

// Whether `path` names a CLAP library rather than a VST3 bundle: it ends in
// ".clap" (a trailing separator aside).
bool isClapPath(const std::string& path);

}  // namespace host
