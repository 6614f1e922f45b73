#pragma once
// The host library's LV2 side, over Debian's lilv: a plug-in of a bundle
// folder, described as lilv reads its Turtle, and instances of it.
// Only the bundle itself is loaded, never the system's LV2 folders, so an
// installed copy of the same plug-in cannot stand in for the one named.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct LilvWorldImpl LilvWorld;
typedef struct LilvPluginImpl LilvPlugin;
typedef struct LilvInstanceImpl LilvInstance;
struct LV2_Descriptor;

namespace host::lv2 {

struct Port {
    enum class Kind { audio, control, other };
    uint32_t index = 0;
    std::string symbol, name;
    Kind kind = Kind::other;
    bool input = false;
    // A control port's range and default as the Turtle writes them, read
    // as doubles (lilv's own floats would round 0.1 to 0.100000001).
    std::optional<double> minimum, maximum, defaultValue;
    // The port group (port-groups extension) it belongs to and its
    // designation there (pg:left, pg:right), as URIs; empty without.
    std::string group, designation;
};

// The port-groups designations of a stereo pair.
inline constexpr char kLeftDesignation[] = "http://lv2plug.in/ns/ext/port-groups#left";
inline constexpr char kRightDesignation[] = "http://lv2plug.in/ns/ext/port-groups#right";

class Instance;

class Plugin {
public:
    // The plug-in `uri` of the bundle folder at `path`, or with an empty
    // `uri` its first in URI order; null, with *error saying why, when the
    // folder holds no such plug-in.
    static std::unique_ptr<Plugin> load(const std::string& path, std::string* error, const std::string& uri = "");
    // The URIs of the bundle's plug-ins in URI order; empty, with *error
    // saying why, when it holds none.
    static std::vector<std::string> uris(const std::string& path, std::string* error);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    std::string uri() const;
    std::string name() const;
    std::vector<std::string> types() const;  // the rdf:type URIs, in lilv's order
    std::string binary() const;              // the module's path
    std::vector<std::string> requiredFeatures() const;
    std::vector<std::string> optionalFeatures() const;
    const std::vector<Port>& ports() const { return ports_; }
    // The port with this symbol, or null.
    const Port* port(const std::string& symbol) const;
    // The audio ports of one side in channel order: by designation (left
    // before right) where the ports have one, otherwise by index.
    std::vector<const Port*> audioPorts(bool input) const;

    // A new instance at `sampleRate`, offered no host feature, as minimal
    // hosts do; null when the plug-in refuses. The plug-in must outlive it.
    std::unique_ptr<Instance> instantiate(double sampleRate) const;

private:
    Plugin() = default;
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    std::vector<Port> ports_;
};

// One instance; deactivated (if active) and freed with the object.
class Instance {
public:
    explicit Instance(LilvInstance* instance) : instance_(instance) {}
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void connect(uint32_t port, void* data);
    void activate();
    void run(uint32_t samples);
    void deactivate();

    // The module's own descriptor and the instance's handle, for calls a
    // well-behaved host never makes (null handles, ports out of range).
    const LV2_Descriptor* descriptor() const;
    void* handle() const;

private:
    LilvInstance* instance_;
    bool active_ = false;
};

}  // namespace host::lv2
