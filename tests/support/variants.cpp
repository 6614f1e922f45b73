/*
 * Holds the table of the two modules, picks the row to test from the environment and hands out
 * each row's factory. The choice and the loaded stereo module sit in function-local statics, so
 * each is made on first use and kept until the program ends.
 */
#include "tests/support/variants.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/bundle_path.h"
#include "tests/support/loaded_module.h"

namespace test_support {

// The order matters: monoVariant() and stereoVariant() take rows 0 and 1 by index.
const ModuleVariant moduleVariants[2] = {
    {"Mono", "emberdrive", bundlePath, tuid(0x6A3E1D52, 0x9C4B4F07, 0xB1E2A8D3, 0x5F70C916),
     tuid(0x2D8F47A1, 0x03C64E9B, 0x8A15F2E4, 0xC7B9604D), "Vexley saturation example",
     "Vexley saturation example Controller", 1, kSpeakerM},
    {"Stereo", "emberdrive-stereo", stereoBundlePath, tuid(0x6EEFA0D2, 0x4A6B4C37, 0x938BF5B8, 0x061D91F6),
     tuid(0x5431B2BB, 0x6F044906, 0x9DC329AE, 0x6B015255), "Vexley saturation example Stereo",
     "Vexley saturation example Controller Stereo", 2, kSpeakerL | kSpeakerR},
};

namespace {

LoadedModule loadOrStop(const std::string& path) {
    std::string error;
    LoadedModule loaded = loadModule(path, &error);
    if (!loaded) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
        std::abort();
    }
    return loaded;
}

}  // namespace

void PrintTo(const ModuleVariant& variant, std::ostream* out) { *out << variant.name; }

const ModuleVariant& variantUnderTest() {
    // The lambda runs once, so later changes to the variable have no effect. The match is exact:
    // "stereo" in lower case stops the program.
    static const ModuleVariant& chosen = [&]() -> const ModuleVariant& {
        const std::string name = environmentOr("EMBERDRIVE_VARIANT", "Mono");
        for (const ModuleVariant& v : moduleVariants)
            if (name == v.name) return v;
        std::fprintf(stderr, "EMBERDRIVE_VARIANT must be Mono or Stereo, not %s\n", name.c_str());
        std::abort();
    }();
    return chosen;
}

const host::PluginFactory& variantFactory(const ModuleVariant& variant) {
    // The mono row shares the program's module, so a program holds each
    // module loaded once.
    if (variant.bundle == monoVariant().bundle) return programModule().factory;
    // Static, because the caller gets a reference into it that must outlive this call.
    static const LoadedModule stereo = loadOrStop(stereoVariant().bundle());
    return stereo.factory;
}

}  // namespace test_support
