// emberhost describe for an LV2 bundle: each of its plug-ins as lilv reads
// its Turtle (URI, name, types, features, ports with their ranges, defaults
// and port groups), then whether it instantiates, offered no host feature,
// at common rates.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/lv2_plugin.h"
#include "tools/emberhost/commands.h"
#include "tools/emberhost/describe_text.h"
#include "tools/emberhost/formats.h"

namespace {

// Prints the plug-ins an LV2 bundle declares, then tries to make instances of them. describeLv2
// fetches the URIs, and describePlugin loads each by bundle path and URI, prints its data and
// ports, and ends with the trial instances. A plug-in that does not load stops the whole run with
// exitFailure after the output so far, whereas a refused instance is merely printed.
void list(int indent, const std::string& key, const std::vector<std::string>& values) {
    if (values.empty()) line(indent, key, "(none)");
    for (const std::string& value : values) line(indent, key, value);
}

std::string kind(const host::lv2::Port& port) {
    const char* direction = port.input ? "input" : "output";
    // There is no default label, so a compiler can warn when Kind gains a value that is not
    // handled here. Kind::other leaves the switch for the return below.
    switch (port.kind) {
        case host::lv2::Port::Kind::audio: return std::string("audio ") + direction;
        case host::lv2::Port::Kind::control: return std::string("control ") + direction;
        case host::lv2::Port::Kind::other: break;
    }
    return std::string("other ") + direction;
}

void optionalNumber(int indent, const std::string& key, const std::optional<double>& value) {
    // An absent value prints as "(none)", which keeps it apart from a declared 0.
    line(indent, key, value ? number(*value) : "(none)");
}

// One plug-in of the bundle, at indent 1 under its heading.
int describePlugin(const std::string& path, const std::string& uri) {
    std::string error;
    const std::unique_ptr<host::lv2::Plugin> plugin = host::lv2::Plugin::load(path, &error, uri);
    if (!plugin) {
        std::fprintf(stderr, "emberhost: %s\n", error.c_str());
        return exitFailure;
    }
    line(1, "binary", quoted(plugin->binary()));
    line(1, "uri", quoted(plugin->uri()));
    line(1, "name", quoted(plugin->name()));
    list(1, "type", plugin->types());
    list(1, "required feature", plugin->requiredFeatures());
    list(1, "optional feature", plugin->optionalFeatures());
    line(1, "ports", std::to_string(plugin->ports().size()));
    for (const host::lv2::Port& port : plugin->ports()) {
        heading(1, "port " + std::to_string(port.index));
        line(2, "symbol", quoted(port.symbol));
        line(2, "name", quoted(port.name));
        line(2, "kind", kind(port));
        // Group and designation get a line only when present, unlike the feature lists above,
        // which print "(none)" when empty.
        if (!port.group.empty()) line(2, "group", quoted(port.group));
        if (!port.designation.empty()) line(2, "designation", quoted(port.designation));
        // Only control ports have a range and a default to show. Lines meant for all kinds of port
        // must stay above this one.
        if (port.kind != host::lv2::Port::Kind::control) continue;
        optionalNumber(2, "minimum", port.minimum);
        optionalNumber(2, "maximum", port.maximum);
        optionalNumber(2, "default", port.defaultValue);
    }
    heading(1, "instances");
    // Only the outcome at each rate counts; no audio is run. A plug-in that accepts just 48000
    // shows as refused, made, refused, and the exit code stays exitOk.
    for (const double rate : {44100.0, 48000.0, 96000.0})
        line(2, "at " + number(rate) + " Hz", plugin->instantiate(rate) ? "made" : "refused");
    return exitOk;
}

}  // namespace

int describeLv2(const std::string& path) {
    std::string error;
    const std::vector<std::string> uris = host::lv2::Plugin::uris(path, &error);
    // An empty list is treated as a failure, so a bundle in which no plug-in is found ends here,
    // before any heading is printed.
    if (uris.empty()) {
        std::fprintf(stderr, "emberhost: %s\n", error.c_str());
        return exitFailure;
    }
    heading(0, "bundle");
    line(1, "path", quoted(path));
    line(1, "plugins", std::to_string(uris.size()));
    for (size_t i = 0; i < uris.size(); ++i) {
        heading(0, "plugin " + std::to_string(i));
        // The plug-in's heading is already out when its load fails, so the output ends with that
        // heading and the reason goes to stderr.
        if (describePlugin(path, uris[i]) != exitOk) return exitFailure;
    }
    return std::fflush(stdout) == 0 ? exitOk : exitFailure;
}
