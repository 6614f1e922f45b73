// emberhost moduleinfo: the moduleinfo.json hosts read from the bundle
// instead of loading the binary, written from what the factory answers.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/module.h"
#include "host/module_info.h"
#include "tools/emberhost/commands.h"

// Loads a module, has its factory described and turns the description into JSON, which goes to
// stdout or to the file given as second argument. Errors go to stderr, so they never mix with JSON
// on stdout.
int moduleInfoCommand(const Arguments& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
        std::fprintf(stderr, "usage: emberhost moduleinfo <bundle> [<output file>]\n");
        return exitUsage;
    }
    std::unique_ptr<host::Module> module = loadNamedModule(arguments[0]);
    if (!module) return exitFailure;
    std::string error;
    // A module without a bundle path is named after its binary, less the extension:
    // emberdrive.vst3 gives emberdrive.
    const std::string name = module->bundlePath().empty()
                                 ? std::filesystem::path(module->binaryPath()).stem().string()
                                 : host::bundleModuleName(module->bundlePath());
    host::ModuleDescription description;
    if (!host::describeModule(module->factory(), name, &description, &error)) {
        std::fprintf(stderr, "emberhost: %s: %s\n", module->binaryPath().c_str(), error.c_str());
        return exitFailure;
    }
    const std::string json = host::moduleInfoJson(description);
    if (arguments.size() == 1) {
        std::fwrite(json.data(), 1, json.size(), stdout);
        return std::fflush(stdout) == 0 ? exitOk : exitFailure;
    }
    // Opened only once the JSON exists, because trunc empties an existing file at once.
    std::ofstream out(arguments[1], std::ios::binary | std::ios::trunc);
    out << json;
    out.close();
    // Checked after close, which writes out what is buffered, so one test covers a failed open,
    // write or close.
    if (!out) {
        std::fprintf(stderr, "emberhost: cannot write %s\n", arguments[1].c_str());
        return exitFailure;
    }
    return exitOk;
}
