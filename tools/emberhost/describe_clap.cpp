// emberhost describe for a CLAP library: the entry's version, each plug-in's
// descriptor, and from an instance its extensions, audio ports and
// parameters with their texts.

#include <cstdio>
#include <memory>
#include <string>

#include "host/clap/clap_plugin.h"
#include "tools/emberhost/commands.h"
#include "tools/emberhost/describe_text.h"
#include "tools/emberhost/formats.h"

namespace {

// Prints a CLAP library from the outside in: the entry's version, then for each plug-in its static
// descriptor followed by what a fresh instance reports. describeClap walks the plug-ins by index
// and hands each descriptor to describeInstance, which creates the plug-in by the descriptor's id
// and reads its extensions, ports and parameters. A plug-in that refuses to be created is noted in
// the output and the walk goes on; only a library that does not load gives exitFailure.
std::string version(const clap_version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
}

// Descriptor strings are C pointers that may be null. The unquoted "(null)" keeps a missing string
// apart from an empty one, which goes through quoted.
std::string text(const char* value) { return value ? quoted(value) : "(null)"; }

std::string hex32(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%08X", value);
    return digits;
}

void describePorts(const char* side, const std::vector<host::ClapPort>& ports) {
    line(2, std::string(side) + " ports", std::to_string(ports.size()));
    for (size_t i = 0; i < ports.size(); ++i) {
        const host::ClapPort& port = ports[i];
        // The heading counts positions in the list, while the id line gives the plug-in's own
        // number for the port; the two need not agree.
        heading(2, std::string(side) + " port " + std::to_string(i));
        line(3, "id", std::to_string(port.id));
        line(3, "name", quoted(port.name));
        line(3, "channels", std::to_string(port.channels));
        line(3, "type", port.type.empty() ? "(none)" : quoted(port.type));
        line(3, "main", port.flags & CLAP_AUDIO_PORT_IS_MAIN ? "yes" : "no");
        // CLAP_INVALID_ID marks a port that cannot share its buffer. Another value is the id, not
        // the index, of the partner port on the opposite side.
        line(3, "in-place pair", port.inPlacePair == CLAP_INVALID_ID ? "(none)" : std::to_string(port.inPlacePair));
    }
}

void describeInstance(const host::ClapModule& module, const clap_plugin_descriptor& descriptor) {
    // Declared before the plug-in and so destroyed after it, which keeps the host there for calls
    // the plug-in makes up to its own destruction.
    host::ClapHost host;
    std::string error;
    const std::unique_ptr<host::ClapPlugin> plugin = host::ClapPlugin::create(module, host, &error, descriptor.id);
    if (!plugin) {
        line(2, "instance", "refused: " + error);
        return;
    }
    for (const char* id : {CLAP_EXT_AUDIO_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL})
        line(2, std::string("extension ") + id, plugin->extension(id) ? "yes" : "no");
    describePorts("input", plugin->inputPorts());
    describePorts("output", plugin->outputPorts());
    line(2, "parameters", std::to_string(plugin->parameters().size()));
    for (const host::ClapParameter& p : plugin->parameters()) {
        heading(2, "parameter " + hex32(p.id));
        line(3, "name", quoted(p.name));
        line(3, "module", quoted(p.module));
        // CLAP parameters carry plain values, not normalized ones, so the default is to be read
        // against this minimum and maximum.
        line(3, "minimum", number(p.min));
        line(3, "maximum", number(p.max));
        line(3, "default", number(p.defaultValue));
        line(3, "automatable", p.flags & CLAP_PARAM_IS_AUTOMATABLE ? "yes" : "no");
        // Asks the instance to format its default value; an empty optional means that no text came
        // back and prints as "(none)".
        const std::optional<std::string> shown = plugin->valueText(p.id, p.defaultValue);
        line(3, "default text", shown ? quoted(*shown) : "(none)");
    }
}

}  // namespace

int describeClap(const std::string& path) {
    std::string error;
    const std::unique_ptr<host::ClapModule> module = host::ClapModule::load(path, &error);
    if (!module) {
        std::fprintf(stderr, "emberhost: %s\n", error.c_str());
        return exitFailure;
    }
    heading(0, "library");
    line(1, "path", quoted(module->path()));
    line(1, "binary", quoted(module->binaryPath()));
    line(1, "clap version", version(module->entry()->clap_version));
    line(1, "plugins", std::to_string(module->pluginCount()));
    for (uint32_t i = 0; i < module->pluginCount(); ++i) {
        const clap_plugin_descriptor* d = module->descriptor(i);
        // A null descriptor is skipped but keeps its index and its place in the count: with three
        // plug-ins and the second null, the headings are plugin 0 and plugin 2.
        if (!d) continue;
        heading(1, "plugin " + std::to_string(i));
        line(2, "id", text(d->id));
        line(2, "name", text(d->name));
        line(2, "vendor", text(d->vendor));
        line(2, "url", text(d->url));
        line(2, "version", text(d->version));
        line(2, "description", text(d->description));
        // The features form an array of strings ended by a null pointer. The test of f itself
        // covers a descriptor that has no array at all.
        for (const char* const* f = d->features; f && *f; ++f) line(2, "feature", quoted(*f));
        describeInstance(*module, *d);
    }
    return exitOk;
}
