// The host library's CLAP side against a plug-in written by others, Debian's
// zam-plugins (built with another framework): if these pass, a fault found
// by the emberdrive tests lies in emberdrive, not in the host.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/clap/clap_plugin.h"
#include "host/module.h"
#include "host/processor.h"

namespace clap_tests {
namespace {

const std::string zamFolder = "/usr/lib/clap";

// Skips the test, saying why, where zam-plugins is not installed.
#define REQUIRE_ZAM(name)                                                                    \
    if (!std::filesystem::exists(zamFolder + "/" name ".clap"))                              \
    GTEST_SKIP() << zamFolder << "/" name ".clap is missing (Debian package zam-plugins)"

std::vector<float> sine(size_t count) {
    std::vector<float> signal(count);
    for (size_t i = 0; i < count; ++i) signal[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
    return signal;
}

constexpr uint32_t block = 256;

// The signal through a CLAP plug-in in blocks, with `events` in the first.
std::vector<float> renderClap(host::ClapPlugin& plugin, const std::vector<float>& input,
                              const host::ClapInputEvents* events = nullptr) {
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += block) {
        EXPECT_EQ(plugin.process(input.data() + at, output.data() + at, block, at == 0 ? events : nullptr),
                  CLAP_PROCESS_CONTINUE);
    }
    return output;
}

struct Loaded {
    std::unique_ptr<host::ClapModule> module;
    host::ClapHost host;
    std::unique_ptr<host::ClapPlugin> plugin;  // destroyed before the module
};

void load(Loaded* loaded, const std::string& name) {
    std::string error;
    loaded->module = host::ClapModule::load(zamFolder + "/" + name + ".clap", &error);
    ASSERT_TRUE(loaded->module) << error;
    loaded->plugin = host::ClapPlugin::create(*loaded->module, loaded->host, &error);
    ASSERT_TRUE(loaded->plugin) << error;
}

TEST(ClapControl, ZamAutoSatDescribesOneMonoEffect) {
    REQUIRE_ZAM("ZamAutoSat");
    Loaded zam;
    load(&zam, "ZamAutoSat");
    ASSERT_EQ(zam.module->pluginCount(), 1u);
    const clap_plugin_descriptor* descriptor = zam.module->descriptor(0);
    EXPECT_STREQ(descriptor->id, "com.zamaudio.ZamAutoSat");
    EXPECT_STREQ(descriptor->name, "ZamAutoSat");
    std::vector<std::string> features;
    for (const char* const* f = descriptor->features; *f; ++f) features.push_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "mono"}));
    EXPECT_EQ(zam.module->descriptor(1), nullptr);

    ASSERT_EQ(zam.plugin->inputPorts().size(), 1u);
    ASSERT_EQ(zam.plugin->outputPorts().size(), 1u);
    EXPECT_EQ(zam.plugin->inputPorts()[0].channels, 1u);
    EXPECT_EQ(zam.plugin->outputPorts()[0].channels, 1u);
    EXPECT_TRUE(zam.plugin->inputPorts()[0].flags & CLAP_AUDIO_PORT_IS_MAIN);
    // The params extension with no parameter in it, and no state.
    EXPECT_NE(zam.plugin->params(), nullptr);
    EXPECT_TRUE(zam.plugin->parameters().empty());
    EXPECT_EQ(zam.plugin->state(), nullptr);
}

// The plug-in's two formats share one engine: its CLAP through this host
// gives the bits of its VST3 through the VST3 side of the same library.
TEST(ClapControl, ZamAutoSatRendersTheBitsOfItsVst3) {
    REQUIRE_ZAM("ZamAutoSat");
    const std::vector<float> input = sine(16 * block);

    Loaded zam;
    load(&zam, "ZamAutoSat");
    ASSERT_TRUE(zam.plugin->start(48000, block));
    const std::vector<float> clapOutput = renderClap(*zam.plugin, input);

    std::string error;
    std::unique_ptr<host::Module> module = host::Module::load("/usr/lib/vst3/ZamAutoSat.vst3", &error);
    ASSERT_TRUE(module) << error;
    std::vector<float> vst3Output(input.size());
    {
        host::PluginFactory factory = module->factory();
        const std::optional<Tuid> cid = factory.classOfCategory("Audio Module Class");
        ASSERT_TRUE(cid);
        std::unique_ptr<host::Processor> processor = host::Processor::create(factory, *cid, &error);
        ASSERT_TRUE(processor) << error;
        host::ProcessorSetup setup;
        setup.maxSamplesPerBlock = block;
        ASSERT_EQ(processor->start(setup), kResultOk);
        for (size_t at = 0; at < input.size(); at += block)
            processor->process(input.data() + at, vst3Output.data() + at, block);
    }
    EXPECT_NE(clapOutput, input) << "the saturation changed nothing";
    EXPECT_EQ(clapOutput, vst3Output);
}

TEST(ClapControl, ZamCompReportsItsParametersAndTakesEvents) {
    REQUIRE_ZAM("ZamComp");
    Loaded zam;
    load(&zam, "ZamComp");
    const std::vector<host::ClapParameter>& parameters = zam.plugin->parameters();
    ASSERT_EQ(parameters.size(), 10u);
    const host::ClapParameter& threshold = parameters[4];
    EXPECT_EQ(threshold.name, "Threshold");
    EXPECT_EQ(threshold.min, -80.0);
    EXPECT_EQ(threshold.max, 0.0);
    EXPECT_EQ(threshold.defaultValue, 0.0);
    EXPECT_TRUE(threshold.flags & CLAP_PARAM_IS_AUTOMATABLE);
    // Its meters are read-only.
    EXPECT_TRUE(parameters[8].flags & CLAP_PARAM_IS_READONLY);
    EXPECT_EQ(zam.plugin->valueText(threshold.id, -40.0), "-40.000000");

    const std::vector<float> input = sine(16 * block);
    ASSERT_TRUE(zam.plugin->start(48000, block));
    const std::vector<float> untouched = renderClap(*zam.plugin, input);
    zam.plugin->reset();
    host::ClapInputEvents events;
    events.addParamValue(0, threshold.id, -40.0);
    const std::vector<float> compressed = renderClap(*zam.plugin, input, &events);
    EXPECT_EQ(zam.plugin->value(threshold.id), -40.0) << "get_value misses the event process delivered";
    EXPECT_NE(compressed, untouched);
}

// ZaMaximX2 asks for clap.latency without checking the answer: a host must
// offer it, and call it only where the plug-in may be told of latency.
TEST(ClapControl, ZaMaximX2RunsAndStopsWithTheHostsLatencyExtension) {
    REQUIRE_ZAM("ZaMaximX2");
    Loaded zam;
    load(&zam, "ZaMaximX2");
    ASSERT_EQ(zam.plugin->outputPorts().size(), 1u);
    EXPECT_EQ(zam.plugin->outputPorts()[0].channels, 2u);
    ASSERT_TRUE(zam.plugin->start(48000, block));
    const std::vector<float> input = sine(4 * block);
    renderClap(*zam.plugin, input);
    zam.plugin->stopProcessing();
    zam.plugin->deactivate();
    EXPECT_EQ(zam.host.count("get_extension(clap.latency)"), 1u);
    EXPECT_EQ(zam.host.count("wrong thread"), 0u);
}

}  // namespace
}  // namespace clap_tests
