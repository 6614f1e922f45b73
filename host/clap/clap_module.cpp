/*
 * Finds the binary behind a ".clap" path, opens it and checks its entry record before running the
 * library's init. A failing step in load returns null, and the half-built module's destructor then
 * cleans up, calling deinit only if init had succeeded. The later queries fetch the factory anew
 * and treat a missing one as a library with no plug-ins.
 */
#include "host/clap/clap_module.h"

#include <cstring>
#include <filesystem>

namespace host {
namespace fs = std::filesystem;

// "fx/a.clap/" has an empty file name and becomes "fx/a.clap"; without this its extension and stem
// would be empty.
static fs::path withoutTrailingSeparator(const std::string& path) {
    fs::path p = fs::path(path).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    return p;
}

bool isClapPath(const std::string& path) { return withoutTrailingSeparator(path).extension() == ".clap"; }

// A macOS bundle is a folder; its executable is named after it.
static std::string clapBinary(const fs::path& path) {
    // With an error code the query does not throw; a path that can't be examined counts as a plain
    // file. The folder "a.clap" gives "a.clap/Contents/MacOS/a".
    std::error_code failure;
    if (!fs::is_directory(path, failure)) return path.string();
    return (path / "Contents" / "MacOS" / path.stem()).string();
}

std::unique_ptr<ClapModule> ClapModule::load(const std::string& path, std::string* error) {
    // Absolute, so that the system loader opens the file named and does not
    // search its library folders for a bare name.
    std::error_code failure;
    const fs::path clap = fs::absolute(withoutTrailingSeparator(path), failure).lexically_normal();
    if (failure || !fs::exists(clap, failure)) {
        if (error) *error = "no CLAP library at " + path;
        return nullptr;
    }
    const std::string binary = clapBinary(clap);
    std::unique_ptr<Library> library = openLibrary(binary, error);
    if (!library) return nullptr;

    // The constructor is private, so std::make_unique can't reach it.
    std::unique_ptr<ClapModule> module(new ClapModule);
    module->path_ = clap.string();
    module->format_ = binaryFormat(binary);
    module->entry_ = static_cast<const clap_plugin_entry*>(library->symbol("clap_entry"));
    // entry_ points into the loaded library, so the module must own the library as long as it uses
    // the record.
    module->library_ = std::move(library);
    const clap_plugin_entry* entry = module->entry_;
    if (!entry) {
        if (error) *error = binary + " exports no clap_entry";
        return nullptr;
    }
    if (!clap_version_is_compatible(entry->clap_version)) {
        if (error) *error = binary + " is built for CLAP " + std::to_string(entry->clap_version.major) + ".x";
        return nullptr;
    }
    if (!entry->init || !entry->deinit || !entry->get_factory) {
        if (error) *error = binary + ": clap_entry lacks init, deinit or get_factory";
        return nullptr;
    }
    if (!entry->init(module->path_.c_str())) {
        if (error) *error = binary + ": the library's init failed";
        return nullptr;
    }
    module->initialized_ = true;
    return module;
}

ClapModule::~ClapModule() {
    // Runs before the members are destroyed, so the library is still loaded for its deinit.
    if (initialized_) entry_->deinit();
}

const clap_plugin_factory* ClapModule::pluginFactory() const {
    return static_cast<const clap_plugin_factory*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

uint32_t ClapModule::pluginCount() const {
    const clap_plugin_factory* factory = pluginFactory();
    return factory ? factory->get_plugin_count(factory) : 0;
}

const clap_plugin_descriptor* ClapModule::descriptor(uint32_t index) const {
    const clap_plugin_factory* factory = pluginFactory();
    return factory ? factory->get_plugin_descriptor(factory, index) : nullptr;
}

}  // namespace host
