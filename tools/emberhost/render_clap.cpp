// emberhost render's CLAP side, through the host library's CLAP side: the
// parameters as the params extension describes them, plain values mapped
// from normalized ones with those ranges as the VST3 processor maps them,
// and each block's points sent as events where a VST3 processor takes them,
// so both formats get the same values at the same samples.

#include <memory>
#include <string>
#include <vector>

#include "host/clap/clap_plugin.h"
#include "tools/emberhost/formats.h"

namespace {

// The plain value of a normalized one, in the VST3 processor's arithmetic.
double plainValue(const RenderParameter& parameter, double normalized) {
    const double scaled = normalized * (parameter.max - parameter.min);
    return scaled + parameter.min;
}

class ClapChannel : public RenderChannel {
public:
    ClapChannel(std::unique_ptr<host::ClapHost> host, std::unique_ptr<host::ClapPlugin> plugin,
                const std::vector<RenderParameter>& parameters)
        : host_(std::move(host)), plugin_(std::move(plugin)), parameters_(parameters) {}

    // As a VST3 processor takes a block's points: per parameter, its first
    // point if it lies at offset 0, at the block's first frame; its last
    // point if it lies inside the block, after the block's last frame.
    bool process(const float* const* inputs, float* const* outputs, int32_t count,
                 const std::vector<host::ParameterPoint>& points, std::string* error) override {
        const uint32_t frames = static_cast<uint32_t>(count);
        host::ClapInputEvents events;
        std::vector<clap_event_param_value> atEnd;
        for (const RenderParameter& parameter : parameters_) {
            const host::ParameterPoint* first = nullptr;
            const host::ParameterPoint* last = nullptr;
            for (const host::ParameterPoint& point : points) {
                if (point.id != parameter.id) continue;
                if (!first) first = &point;
                last = &point;
            }
            if (first && first->offset == 0) events.addParamValue(0, parameter.id, plainValue(parameter, first->value));
            if (last && last->offset > 0)
                atEnd.push_back(host::clapParamValue(frames, parameter.id, plainValue(parameter, last->value)));
        }
        for (const clap_event_param_value& event : atEnd) events.add(&event.header);
        const size_t channels = plugin_->inputPorts()[0].channels;
        const clap_process_status status =
            plugin_->process(std::vector<const float*>(inputs, inputs + channels),
                             std::vector<float*>(outputs, outputs + channels), frames, &events);
        if (status == CLAP_PROCESS_ERROR) *error = "process answers an error";
        return status != CLAP_PROCESS_ERROR;
    }

private:
    std::unique_ptr<host::ClapHost> host_;  // outlives the instance
    std::unique_ptr<host::ClapPlugin> plugin_;
    const std::vector<RenderParameter>& parameters_;
};

// The module outlives every instance made from it.
class ClapRenderPlugin : public RenderPlugin {
public:
    bool open(const std::string& path, const std::string& pluginId, std::string* error) {
        module_ = host::ClapModule::load(path, error);
        if (!module_) return false;
        pluginId_ = pluginId;
        host::ClapHost host;
        const std::unique_ptr<host::ClapPlugin> probe = host::ClapPlugin::create(*module_, host, error, pluginId_);
        if (!probe) return false;
        // One port a side, of one or two channels alike.
        if (probe->inputPorts().size() != 1 || probe->outputPorts().size() != 1 ||
            probe->inputPorts()[0].channels != probe->outputPorts()[0].channels ||
            probe->inputPorts()[0].channels < 1 || probe->inputPorts()[0].channels > 2) {
            *error = path + ": not a mono or stereo effect";
            return false;
        }
        channels_ = static_cast<int>(probe->inputPorts()[0].channels);
        for (const host::ClapParameter& p : probe->parameters()) parameters_.push_back({p.id, p.name, p.min, p.max});
        return true;
    }

    double normalized(const RenderParameter& parameter, double plain) const override {
        return (plain - parameter.min) / (parameter.max - parameter.min);
    }

    // The starting values are flushed while inactive: activation then
    // starts on them.
    std::unique_ptr<RenderChannel> start(int sampleRate, int32_t maxBlock, const std::vector<host::ParameterPoint>& start,
                                         std::string* error) const override {
        auto host = std::make_unique<host::ClapHost>();
        std::unique_ptr<host::ClapPlugin> plugin = host::ClapPlugin::create(*module_, *host, error, pluginId_);
        if (!plugin) return nullptr;
        host::ClapInputEvents values;
        for (const host::ParameterPoint& point : start)
            for (const RenderParameter& parameter : parameters_)
                if (point.id == parameter.id) values.addParamValue(0, parameter.id, plainValue(parameter, point.value));
        plugin->flush(values);
        if (!plugin->start(sampleRate, static_cast<uint32_t>(maxBlock))) {
            *error = module_->path() + " does not activate at " + std::to_string(sampleRate) + " Hz";
            return nullptr;
        }
        return std::make_unique<ClapChannel>(std::move(host), std::move(plugin), parameters_);
    }

private:
    std::unique_ptr<host::ClapModule> module_;
    std::string pluginId_;  // empty for the library's first
};

}  // namespace

std::unique_ptr<RenderPlugin> openClapForRender(const std::string& path, const std::string& pluginId,
                                               std::string* error) {
    auto plugin = std::make_unique<ClapRenderPlugin>();
    if (!plugin->open(path, pluginId, error)) return nullptr;
    return plugin;
}
