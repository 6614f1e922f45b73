/*
 * Reads an LV2 bundle through lilv and runs instances of its plug-ins. Loading fills a lilv world
 * with that one bundle, picks a plug-in and copies its port data into plain structs. The other
 * queries still go to the world, so it lives as long as the plug-in object. An instance is driven
 * by connecting its ports, activating, running and deactivating. Nodes that lilv hands over are
 * freed here, while borrowed ones are only read.
 */
#include "host/lv2/lv2_plugin.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

namespace host::lv2 {

namespace {

// A node lilv hands over for the caller to free.
struct OwnedNode {
    LilvNode* node;
    explicit OwnedNode(LilvNode* n) : node(n) {}
    // lilv_node_free accepts null, so an absent optional node can be wrapped without a check.
    ~OwnedNode() { lilv_node_free(node); }
    OwnedNode(const OwnedNode&) = delete;
    OwnedNode& operator=(const OwnedNode&) = delete;
};

// A missing node reads as an empty string, which is how absent groups and designations end up
// empty in Port.
std::string text(const LilvNode* node) {
    const char* value = node ? lilv_node_as_string(node) : nullptr;
    return value ? value : "";
}

// The literal's own digits, as strtod reads them.
std::optional<double> number(const LilvNode* node) {
    if (!node) return std::nullopt;
    const std::string literal = text(node);
    char* end = nullptr;
    const double value = std::strtod(literal.c_str(), &end);
    // Trailing characters reject the whole literal: "0.5" gives 0.5, "0.5x" gives nothing. An
    // empty literal needs its own test, because strtod then leaves `end` on the terminating zero.
    if (literal.empty() || *end != '\0') return std::nullopt;
    return value;
}

// Takes the collection over from lilv.
std::vector<std::string> texts(LilvNodes* nodes) {
    std::vector<std::string> out;
    // The nodes belong to the collection, so their text is copied before it is freed.
    LILV_FOREACH (nodes, i, nodes) out.push_back(text(lilv_nodes_get(nodes, i)));
    lilv_nodes_free(nodes);
    return out;
}

}  // namespace

namespace {

// lilv's world with the bundle at `path` loaded, and the node naming it;
// false with *error when `path` is no folder.
bool loadBundle(const std::string& path, LilvWorld* world, LilvNode** bundle, std::string* error) {
    std::error_code failed;
    // The file URI needs an absolute path, and canonical also resolves links. A missing path is
    // reported through `failed` instead of an exception.
    const std::filesystem::path folder = std::filesystem::canonical(path, failed);
    if (failed || !std::filesystem::is_directory(folder)) {
        *error = path + ": not an LV2 bundle folder";
        return false;
    }
    // lilv names bundles by folder URIs that end in a slash.
    *bundle = lilv_new_file_uri(world, nullptr, (folder.string() + "/").c_str());
    // From here the caller owns *bundle; on the failure path above it is left untouched.
    lilv_world_load_bundle(world, *bundle);
    return true;
}

// The bundle's plug-ins, in lilv's order, which is by URI.
std::vector<const LilvPlugin*> bundlePlugins(LilvWorld* world, const LilvNode* bundle) {
    std::vector<const LilvPlugin*> found;
    const LilvPlugins* all = lilv_world_get_all_plugins(world);
    LILV_FOREACH (plugins, i, all) {
        const LilvPlugin* candidate = lilv_plugins_get(all, i);
        // The bundle URI is borrowed from the plug-in and must not be freed. The collected
        // pointers likewise belong to the world and die with it.
        if (lilv_node_equals(lilv_plugin_get_bundle_uri(candidate), bundle)) found.push_back(candidate);
    }
    return found;
}

const char* const noPlugin = ": the bundle describes no plug-in (no manifest.ttl, or no lv2:Plugin in it)";

}  // namespace

std::vector<std::string> Plugin::uris(const std::string& path, std::string* error) {
    LilvWorld* world = lilv_world_new();
    LilvNode* bundle = nullptr;
    std::vector<std::string> out;
    if (loadBundle(path, world, &bundle, error)) {
        // The URIs are copied into strings, so they survive the world being freed below.
        for (const LilvPlugin* plugin : bundlePlugins(world, bundle)) out.push_back(text(lilv_plugin_get_uri(plugin)));
        if (out.empty()) *error = path + noPlugin;
    }
    // Reached on failure too, where `bundle` is still null.
    lilv_node_free(bundle);
    lilv_world_free(world);
    return out;
}

std::unique_ptr<Plugin> Plugin::load(const std::string& path, std::string* error, const std::string& uri) {
    // The constructor is private, so make_unique cannot call it. The object owns the world from
    // the next line on, and each early return frees it through the destructor.
    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->world_ = lilv_world_new();
    LilvWorld* world = plugin->world_;
    LilvNode* bundleNode = nullptr;
    if (!loadBundle(path, world, &bundleNode, error)) return nullptr;
    // Declared after `plugin`, so on the failure return below the node is freed before the world
    // it came from.
    const OwnedNode bundle(bundleNode);
    const std::vector<const LilvPlugin*> found = bundlePlugins(world, bundle.node);
    for (const LilvPlugin* candidate : found)
        if (uri.empty() || text(lilv_plugin_get_uri(candidate)) == uri) {
            plugin->plugin_ = candidate;
            break;
        }
    // With an empty `uri` any candidate would have matched, so the failure can only mean an empty
    // bundle; the message names the URI only if other plug-ins were found.
    if (!plugin->plugin_) {
        *error = found.empty() || uri.empty() ? path + noPlugin : path + ": the bundle holds no plug-in " + uri;
        return nullptr;
    }

    const OwnedNode audio(lilv_new_uri(world, LV2_CORE__AudioPort));
    const OwnedNode control(lilv_new_uri(world, LV2_CORE__ControlPort));
    const OwnedNode input(lilv_new_uri(world, LV2_CORE__InputPort));
    const OwnedNode group(lilv_new_uri(world, "http://lv2plug.in/ns/ext/port-groups#group"));
    const OwnedNode designation(lilv_new_uri(world, LV2_CORE__designation));
    const LilvPlugin* p = plugin->plugin_;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(p); ++index) {
        const LilvPort* lilvPort = lilv_plugin_get_port_by_index(p, index);
        Port port;
        port.index = index;
        // The symbol is borrowed from lilv, whereas the name below is a new node that has to be
        // freed.
        port.symbol = text(lilv_port_get_symbol(p, lilvPort));
        const OwnedNode name(lilv_port_get_name(p, lilvPort));
        port.name = text(name.node);
        port.input = lilv_port_is_a(p, lilvPort, input.node);
        const OwnedNode portGroup(lilv_port_get(p, lilvPort, group.node));
        const OwnedNode portDesignation(lilv_port_get(p, lilvPort, designation.node));
        port.group = text(portGroup.node);
        port.designation = text(portDesignation.node);
        // A port that is neither audio nor control keeps Kind::other, and only control ports get a
        // range.
        if (lilv_port_is_a(p, lilvPort, audio.node)) {
            port.kind = Port::Kind::audio;
        } else if (lilv_port_is_a(p, lilvPort, control.node)) {
            port.kind = Port::Kind::control;
            LilvNode* defaultValue = nullptr;
            LilvNode* minimum = nullptr;
            LilvNode* maximum = nullptr;
            // Each bound comes back as a new node, or stays null if the Turtle omits it; number()
            // turns null into an empty optional.
            lilv_port_get_range(p, lilvPort, &defaultValue, &minimum, &maximum);
            const OwnedNode d(defaultValue), lo(minimum), hi(maximum);
            port.defaultValue = number(d.node);
            port.minimum = number(lo.node);
            port.maximum = number(hi.node);
        }
        // Ports are stored in index order, and the list does not change after load, so pointers
        // given out by port() and audioPorts() hold as long as the plug-in.
        plugin->ports_.push_back(port);
    }
    return plugin;
}

Plugin::~Plugin() { lilv_world_free(world_); }

std::string Plugin::uri() const { return text(lilv_plugin_get_uri(plugin_)); }

std::string Plugin::name() const {
    const OwnedNode name(lilv_plugin_get_name(plugin_));
    return text(name.node);
}

std::vector<std::string> Plugin::types() const {
    const OwnedNode type(lilv_new_uri(world_, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"));
    return texts(lilv_plugin_get_value(plugin_, type.node));
}

std::string Plugin::binary() const {
    const char* uri = lilv_node_as_uri(lilv_plugin_get_library_uri(plugin_));
    // The parsed path is lilv's allocation and goes back through lilv_free after the copy; the URI
    // itself is borrowed.
    char* path = uri ? lilv_file_uri_parse(uri, nullptr) : nullptr;
    const std::string out = path ? path : "";
    lilv_free(path);
    return out;
}

std::vector<std::string> Plugin::requiredFeatures() const { return texts(lilv_plugin_get_required_features(plugin_)); }

std::vector<std::string> Plugin::optionalFeatures() const { return texts(lilv_plugin_get_optional_features(plugin_)); }

const Port* Plugin::port(const std::string& symbol) const {
    for (const Port& p : ports_)
        if (p.symbol == symbol) return &p;
    return nullptr;
}

std::vector<const Port*> Plugin::audioPorts(bool input) const {
    std::vector<const Port*> side;
    for (const Port& p : ports_)
        if (p.kind == Port::Kind::audio && p.input == input) side.push_back(&p);
    const auto rank = [](const Port* p) {
        return p->designation == kLeftDesignation ? 0 : p->designation == kRightDesignation ? 1 : 2;
    };
    // Stability keeps index order among equal ranks. With right at index 0, left at 1 and an
    // undesignated port at 2, the ranks are 1, 0, 2 and the result is 1, 0, 2 by index.
    std::stable_sort(side.begin(), side.end(), [&](const Port* a, const Port* b) { return rank(a) < rank(b); });
    return side;
}

std::unique_ptr<Instance> Plugin::instantiate(double sampleRate) const {
    LilvInstance* instance = lilv_plugin_instantiate(plugin_, sampleRate, nullptr);
    // The Instance takes over the lilv instance and frees it.
    return instance ? std::make_unique<Instance>(instance) : nullptr;
}

Instance::~Instance() {
    // LV2 pairs each deactivate with an activate, so an instance that is not active is only freed.
    if (active_) lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

// The plug-in keeps this pointer, so `data` must stay valid for as long as run() may use it or
// until the port is connected elsewhere.
void Instance::connect(uint32_t port, void* data) { lilv_instance_connect_port(instance_, port, data); }

void Instance::activate() {
    lilv_instance_activate(instance_);
    active_ = true;
}

void Instance::run(uint32_t samples) { lilv_instance_run(instance_, samples); }

const LV2_Descriptor* Instance::descriptor() const { return lilv_instance_get_descriptor(instance_); }

void* Instance::handle() const { return lilv_instance_get_handle(instance_); }

void Instance::deactivate() {
    if (active_) lilv_instance_deactivate(instance_);
    // Clearing the flag makes a repeated call, and the destructor afterwards, skip lilv's
    // deactivate.
    active_ = false;
}

}  // namespace host::lv2
