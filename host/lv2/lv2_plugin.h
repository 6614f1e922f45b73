#pragma once
// The host library's LV2 side, over Debian's lilv: the one plug-in of a
// bundle folder, described as lilv reads its Turtle, and instances of it.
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
};

class Instance;

class Plugin {
public:
    // The one plug-in of the bundle folder at `path`; null, with *error
    // saying why, when the folder holds none or more than one.
    static std::unique_ptr<Plugin> load(const std::string& path, std::string* error);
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
