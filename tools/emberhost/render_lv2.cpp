// emberhost render's LV2 side, through the host library's lilv wrapper: the
// bundle's control inputs are the parameters (their port indices standing
// in for IDs), mapped from normalized values with the Turtle's ranges as the
// VST3 processor maps them, so both formats get the same plain values. The
// audio ports of a side are the channels, in the order their port-group
// designations give (left, right).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/lv2_plugin.h"
#include "tools/emberhost/formats.h"

namespace {

struct Control {
    uint32_t port;
    double min, max;
};

// The plain value of a normalized one, in the VST3 processor's arithmetic.
float plainValue(const Control& control, double normalized) {
    const double scaled = normalized * (control.max - control.min);
    return static_cast<float>(scaled + control.min);
}

class Lv2Channel : public RenderChannel {
public:
    Lv2Channel(std::unique_ptr<host::lv2::Instance> instance, const std::vector<Control>& controls,
               std::vector<float> values, const std::vector<uint32_t>& inputPorts,
               const std::vector<uint32_t>& outputPorts)
        : instance_(std::move(instance)), controls_(controls), values_(std::move(values)),
          inputPorts_(inputPorts), outputPorts_(outputPorts) {}

    // As a VST3 processor takes a block's points: per parameter, its first
    // point if it lies at offset 0 before the block, and its last point if
    // it lies inside the block after it (here: before the next block).
    bool process(const float* const* inputs, float* const* outputs, int32_t count,
                 const std::vector<host::ParameterPoint>& points, std::string*) override {
        for (size_t c = 0; c < controls_.size(); ++c) {
            const host::ParameterPoint* first = nullptr;
            for (const host::ParameterPoint& point : points)
                if (point.id == controls_[c].port && !first) first = &point;
            if (first && first->offset == 0) values_[c] = plainValue(controls_[c], first->value);
        }
        for (size_t c = 0; c < inputPorts_.size(); ++c) {
            instance_->connect(inputPorts_[c], const_cast<float*>(inputs[c]));
            instance_->connect(outputPorts_[c], outputs[c]);
        }
        instance_->run(static_cast<uint32_t>(count));
        for (size_t c = 0; c < controls_.size(); ++c) {
            const host::ParameterPoint* last = nullptr;
            for (const host::ParameterPoint& point : points)
                if (point.id == controls_[c].port) last = &point;
            if (last && last->offset > 0) values_[c] = plainValue(controls_[c], last->value);
        }
        return true;
    }

    // Every port connected (the control ports to the values, which never
    // move again), then activated: an LV2 plug-in settles on the control
    // values it finds there.
    void activate() {
        for (size_t c = 0; c < controls_.size(); ++c) instance_->connect(controls_[c].port, &values_[c]);
        for (size_t c = 0; c < inputPorts_.size(); ++c) {
            instance_->connect(inputPorts_[c], &scratch_);
            instance_->connect(outputPorts_[c], &scratch_);
        }
        instance_->activate();
    }

private:
    std::unique_ptr<host::lv2::Instance> instance_;
    const std::vector<Control>& controls_;
    std::vector<float> values_;
    const std::vector<uint32_t>& inputPorts_;
    const std::vector<uint32_t>& outputPorts_;
    float scratch_ = 0.0f;
};

class Lv2Plugin : public RenderPlugin {
public:
    bool open(const std::string& path, const std::string& uri, std::string* error) {
        plugin_ = host::lv2::Plugin::load(path, error, uri);
        if (!plugin_) return false;
        for (const host::lv2::Port* port : plugin_->audioPorts(true)) inputPorts_.push_back(port->index);
        for (const host::lv2::Port* port : plugin_->audioPorts(false)) outputPorts_.push_back(port->index);
        for (const host::lv2::Port& port : plugin_->ports()) {
            if (port.kind == host::lv2::Port::Kind::audio) {
                continue;
            } else if (port.kind == host::lv2::Port::Kind::control && port.input) {
                if (!port.minimum || !port.maximum || !port.defaultValue) {
                    *error = path + ": control port '" + port.symbol + "' has no range or default";
                    return false;
                }
                controls_.push_back({port.index, *port.minimum, *port.maximum});
                defaults_.push_back(static_cast<float>(*port.defaultValue));
                parameters_.push_back({port.index, port.name, *port.minimum, *port.maximum});
            } else {
                *error = path + ": port '" + port.symbol + "' is neither audio nor a control input";
                return false;
            }
        }
        if (inputPorts_.size() != outputPorts_.size() || inputPorts_.empty() || inputPorts_.size() > 2) {
            *error = path + ": not a mono or stereo effect (" + std::to_string(inputPorts_.size()) +
                     " audio inputs, " + std::to_string(outputPorts_.size()) + " audio outputs)";
            return false;
        }
        channels_ = static_cast<int>(inputPorts_.size());
        return true;
    }

    double normalized(const RenderParameter& parameter, double plain) const override {
        return (plain - parameter.min) / (parameter.max - parameter.min);
    }

    std::unique_ptr<RenderChannel> start(int sampleRate, int32_t, const std::vector<host::ParameterPoint>& start,
                                         std::string* error) const override {
        std::unique_ptr<host::lv2::Instance> instance = plugin_->instantiate(sampleRate);
        if (!instance) {
            *error = plugin_->uri() + " refuses to instantiate at " + std::to_string(sampleRate) + " Hz";
            return nullptr;
        }
        std::vector<float> values = defaults_;
        for (const host::ParameterPoint& point : start)
            for (size_t c = 0; c < controls_.size(); ++c)
                if (point.id == controls_[c].port) values[c] = plainValue(controls_[c], point.value);
        auto channel = std::make_unique<Lv2Channel>(std::move(instance), controls_, std::move(values), inputPorts_,
                                                    outputPorts_);
        channel->activate();
        return channel;
    }

private:
    std::unique_ptr<host::lv2::Plugin> plugin_;
    std::vector<Control> controls_;
    std::vector<float> defaults_;
    std::vector<uint32_t> inputPorts_, outputPorts_;  // channel order
};

}  // namespace

std::unique_ptr<RenderPlugin> openLv2ForRender(const std::string& path, const std::string& pluginId,
                                              std::string* error) {
    auto plugin = std::make_unique<Lv2Plugin>();
    if (!plugin->open(path, pluginId, error)) return nullptr;
    return plugin;
}
