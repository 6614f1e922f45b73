// emberhost render's VST3 side: the bundle's processor class and its edit
// controller, which describes the parameters and maps their values.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/component.h"
#include "host/edit_controller.h"
#include "host/factory.h"
#include "host/host_application.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/processor.h"
#include "host/result.h"
#include "host/text.h"
#include "tools/emberhost/formats.h"

namespace {

// Handles one mono stream: only channel 0 of the buffers is read and written. This matches
// channels_, which Vst3Plugin leaves at its default of 1.
class Vst3Channel : public RenderChannel {
public:
    explicit Vst3Channel(std::unique_ptr<host::Processor> processor) : processor_(std::move(processor)) {}

    bool process(const float* const* inputs, float* const* outputs, int32_t count,
                 const std::vector<host::ParameterPoint>& points, std::string* error) override {
        // Wraps the points in the form the processor takes; it is a local, so it lives just for
        // this one call.
        host::ParameterChanges changes(points);
        const tresult result = processor_->process(inputs[0], outputs[0], count, changes.changes());
        if (result != kResultOk) *error = "process answers " + host::resultName(result);
        return result == kResultOk;
    }

private:
    std::unique_ptr<host::Processor> processor_;
};

// The members go in reverse order: the controller, then the factory, then
// the module.
class Vst3Plugin : public RenderPlugin {
public:
    // Call once per object, before start() or normalized(): it fills the module, factory, class
    // ID, controller and parameters they rely on, and parameters_ is appended to without being
    // cleared.
    bool open(const std::string& bundle, std::string* error) {
        module_ = host::Module::load(bundle, error);
        if (!module_) return false;
        factory_ = module_->factory();
        // A null factory and a factory without such a class both end as nullopt, so one check
        // covers the two.
        const std::optional<Tuid> processorClass =
            factory_ ? factory_.classOfCategory("Audio Module Class") : std::nullopt;
        if (!processorClass) {
            *error = bundle + ": no audio processor class";
            return false;
        }
        processorClass_ = *processorClass;
        // A processor names its edit controller, which describes the parameters.
        std::unique_ptr<host::Processor> probe = host::Processor::create(factory_, processorClass_, error);
        // The probe serves only to look up the controller and is destroyed on return; start()
        // creates a new processor for each channel. If the probe is null, loadController() is not
        // reached.
        return probe && loadController(probe->component(), error);
    }

    // Runs before any member is destroyed, so the controller is terminated while its host context,
    // factory and module still exist. The check covers an open() that failed before a controller
    // was made.
    ~Vst3Plugin() override {
        if (controller_) controller_.terminate();
    }

    // The controller does the mapping, so it need not be linear. The clamp keeps rounding or an
    // out-of-range plain value within 0 to 1: a result of 1.0000001 becomes 1.0.
    double normalized(const RenderParameter& parameter, double plain) const override {
        return std::clamp(controller_.plainParamToNormalized(parameter.id, plain), 0.0, 1.0);
    }

    std::unique_ptr<RenderChannel> start(int sampleRate, int32_t maxBlock,
                                         const std::vector<host::ParameterPoint>& start,
                                         std::string* error) const override {
        std::unique_ptr<host::Processor> processor = host::Processor::create(factory_, processorClass_, error);
        if (!processor) return nullptr;
        host::ProcessorSetup setup;
        setup.sampleRate = sampleRate;
        setup.maxSamplesPerBlock = maxBlock;
        // Tells the processor that it runs faster or slower than real time, as a file render does.
        setup.processMode = kOffline;
        const tresult result = processor->start(setup);
        if (result != kResultOk) {
            *error = "the processor does not start (" + host::resultName(result) + ")";
            return nullptr;
        }
        // Comes after start() succeeded and before the channel is handed out, so the first
        // rendered block already has the starting values. On failure the local pointer destroys
        // the processor.
        const tresult settled = processor->settleOn(start);
        if (settled != kResultOk) {
            *error = "the processor does not settle on the starting values (" + host::resultName(settled) + ")";
            return nullptr;
        }
        // The channel owns the processor but not module_, so this plug-in object should outlive
        // the channels it starts.
        return std::make_unique<Vst3Channel>(std::move(processor));
    }

private:
    // Creates and initializes the controller the processor names, then fills parameters_ from it.
    bool loadController(const host::Component& component, std::string* error) {
        unsigned char cid[16] = {};
        if (component.getControllerClassId(cid) != kResultOk) {
            *error = "the processor names no edit controller";
            return false;
        }
        Tuid id;
        std::memcpy(id.bytes, cid, 16);
        tresult result = kResultOk;
        controller_ = host::EditController(factory_.create<IEditController>(id, &result));
        if (!controller_ || controller_.initialize(hostApplication_.context()) != kResultOk) {
            *error = "the edit controller cannot be created (" + host::resultName(result) + ")";
            return false;
        }
        for (int32_t i = 0; i < controller_.getParameterCount(); ++i) {
            ParameterInfo info{};
            // A parameter that cannot be described is skipped, so an index in parameters_ may
            // differ from the controller's index; match parameters by ID.
            if (controller_.getParameterInfo(i, &info) != kResultOk) continue;
            // The plain range is found by mapping the two ends: a controller that maps 0 to -12
            // and 1 to 12 gives min -12 and max 12.
            parameters_.push_back({info.id, host::utf8(info.title), controller_.normalizedParamToPlain(info.id, 0.0),
                                   controller_.normalizedParamToPlain(info.id, 1.0)});
        }
        return true;
    }

    std::unique_ptr<host::Module> module_;
    host::PluginFactory factory_;
    Tuid processorClass_{};
    // Declared before controller_, so it is destroyed after the controller that was given its
    // context.
    host::HostApplication hostApplication_;
    host::EditController controller_;
};

}  // namespace

std::unique_ptr<RenderPlugin> openVst3ForRender(const std::string& path, const std::string& pluginId,
                                               std::string* error) {
    // Refused rather than ignored, since open() always takes the class the factory returns for the
    // category.
    if (!pluginId.empty()) {
        *error = "--plugin chooses among a CLAP library's or an LV2 bundle's plug-ins, not a VST3 bundle's";
        return nullptr;
    }
    auto plugin = std::make_unique<Vst3Plugin>();
    if (!plugin->open(path, error)) return nullptr;
    return plugin;
}
