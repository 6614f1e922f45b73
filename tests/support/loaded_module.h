#pragma once
// A module loaded and entered as a host does, with its factory.

#include <memory>
#include <string>

#include "host/factory.h"
#include "host/module.h"

namespace test_support {

struct LoadedModule {
    std::unique_ptr<host::Module> module;
    host::PluginFactory factory;  // declared last, so released before the module unloads

    explicit operator bool() const { return module && factory; }
};

// Loads the module at `path` and takes its factory. When either fails the
// result is false and `error` says why.
LoadedModule loadModule(const std::string& path, std::string* error,
                        host::Module::Entry entry = host::Module::Entry::automatic);

// The module under test (bundlePath()), loaded once for the whole program
// and unloaded at its end; the program stops with a message when it does
// not load.
const LoadedModule& programModule();

}  // namespace test_support
