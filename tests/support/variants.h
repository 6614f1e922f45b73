#pragma once
// The two modules every suite that loads the VST3 module runs against: the
// mono one and the linked stereo one, one row each. A suite instantiated
// over this table runs each of its tests on both; names, identifiers and
// channel counts are written here as a host sees them, not taken from the
// module's sources.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "abi/abi.h"
#include "host/factory.h"
#include "host/module.h"

namespace test_support {

struct ModuleVariant {
    const char* name;          // "Mono" or "Stereo", for test names
    const char* bundleName;    // the bundle's and its module's name
    std::string (*bundle)();   // bundlePath or stereoBundlePath
    Tuid processorClass;       // published, fixed forever
    Tuid controllerClass;
    const char* processorName;   // the factory's class names
    const char* controllerName;
    int32_t channels;            // of each bus
    SpeakerArrangement arrangement;
};

extern const ModuleVariant moduleVariants[2];
void PrintTo(const ModuleVariant& variant, std::ostream* out);
inline const ModuleVariant& monoVariant() { return moduleVariants[0]; }
inline const ModuleVariant& stereoVariant() { return moduleVariants[1]; }

// The row's name, for INSTANTIATE_TEST_SUITE_P.
template <class Info>
std::string variantName(const Info& info) {
    return info.param.name;
}

// The row a suite drives when its tests all drive one module: the row
// EMBERDRIVE_VARIANT names (Mono or Stereo), Mono when it is unset. The
// same program then runs once per row (cmake/Testing.cmake, STEREO).
const ModuleVariant& variantUnderTest();

// The factory of the row's module, loaded once per program and unloaded at
// its end; the program stops with a message when it does not load.
const host::PluginFactory& variantFactory(const ModuleVariant& variant);

}  // namespace test_support
