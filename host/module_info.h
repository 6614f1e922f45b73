#pragma once
// What a module's factory says about it, in the form hosts read from the
// bundle's Contents/Resources/moduleinfo.json without loading the binary.

#include <string>
#include <vector>

#include "host/factory.h"

namespace host {

struct FactoryDescription {
    std::string vendor, url, email;
    int32_t flags = 0;
};

// One class, from the richest record the factory offers (PClassInfoW with
// IPluginFactory3, PClassInfo2 with IPluginFactory2, else PClassInfo).
struct ClassDescription {
    Tuid cid{};
    int32_t cardinality = 0;
    std::string category, name;
    uint32_t classFlags = 0;
    std::string subCategories, vendor, version, sdkVersion;
};

struct ModuleDescription {
    std::string name;     // the bundle's name without ".vst3"
    std::string version;  // the first class's version
    FactoryDescription factory;
    std::vector<ClassDescription> classes;
};

// PFactoryInfo flags hosts read from moduleinfo.json.
enum : int32_t { kFactoryClassesDiscardable = 1, kFactoryComponentNonDiscardable = 8 };

// Reads every description through the factory; false with one line in
// `error` when the factory refuses one.
bool describeModule(const PluginFactory& factory, const std::string& name, ModuleDescription* module,
                    std::string* error);

// The moduleinfo.json text: exactly the keys hosts accept, UTF-8.
std::string moduleInfoJson(const ModuleDescription& module);

// "Fx|Distortion" as {"Fx", "Distortion"}; empty text gives no entries.
std::vector<std::string> splitSubCategories(const std::string& subCategories);

// The module name of a bundle path: its last component without ".vst3".
std::string bundleModuleName(const std::string& bundlePath);

}  // namespace host
