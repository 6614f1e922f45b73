/*
 * Loads a module and then asks it for its factory, either for one caller or once for the whole
 * program through a shared instance built on first use.
 */
#include "tests/support/loaded_module.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/bundle_path.h"

namespace test_support {

LoadedModule loadModule(const std::string& path, std::string* error, host::Module::Entry entry) {
    LoadedModule loaded;
    loaded.module = host::Module::load(path, error, entry);
    if (!loaded.module) return loaded;
    loaded.factory = loaded.module->factory();
    // Reached only with a loaded module, so the message does not overwrite one from the load.
    if (!loaded.factory) *error = path + ": the module has no factory";
    return loaded;
}

const LoadedModule& programModule() {
    static const LoadedModule instance = [] {
        std::string error;
        LoadedModule loaded = loadModule(bundlePath(), &error);
        if (!loaded) {
            std::fprintf(stderr, "cannot load %s: %s\n", bundlePath().c_str(), error.c_str());
            // Tests sharing this instance have nothing to run on without it.
            std::abort();
        }
        return loaded;
    }();
    return instance;
}

}  // namespace test_support
