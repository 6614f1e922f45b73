// The library, its factory and descriptor, the instance's life and its
// audio ports, and the calls a careless host makes out of turn.

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "clap_support.h"
#include "tests/support/float_register.h"

namespace clap_tests {
namespace {

// A descriptor's features are C strings ended by a null pointer, with no count beside them. Copied
// into strings they compare by text rather than by address. Neither the descriptor nor its list
// may be null here.
std::vector<std::string> features(const clap_plugin_descriptor* descriptor) {
    std::vector<std::string> list;
    for (const char* const* f = descriptor->features; *f; ++f) list.push_back(*f);
    return list;
}

TEST(ClapLibrary, OffersOnePluginFactoryWithOneDescriptor) {
    const host::ClapModule& module = clapModule();
    EXPECT_TRUE(clap_version_is_compatible(module.entry()->clap_version));
    EXPECT_EQ(module.entry()->get_factory("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ(module.entry()->get_factory(nullptr), nullptr);
    ASSERT_EQ(module.pluginCount(), 1u);
    // With one descriptor, index 1 is the first past the end. UINT32_MAX would turn into -1 if the
    // index were ever treated as signed.
    EXPECT_EQ(module.descriptor(1), nullptr);
    EXPECT_EQ(module.descriptor(UINT32_MAX), nullptr);

    const clap_plugin_descriptor* d = module.descriptor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, "com.tennor.emberdrive");
    EXPECT_STREQ(d->vendor, "Tennor");
    EXPECT_STRNE(d->name, "");
    EXPECT_STRNE(d->version, "");
    // The comparison is by position, so the order of the features counts as well as the set.
    EXPECT_EQ(features(d), (std::vector<std::string>{"audio-effect", "distortion", "mono"}));
}

// init and deinit may come more than once; the factory is there until the
// last deinit.
TEST(ClapLibrary, CountsInitAndDeinit) {
    // The module is already loaded and initialised, so this init and deinit are a nested pair: the
    // count goes up by one and back down, and must not reach zero.
    const clap_plugin_entry* entry = clapModule().entry();
    ASSERT_TRUE(entry->init(clapPath().c_str()));
    entry->deinit();
    EXPECT_NE(entry->get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr) << "the program's own init was undone";
}

// The id has to match whole. One wrong id extends the real one and another is a beginning of it,
// so comparing only a prefix, in either direction, would let one of them through.
TEST(ClapLibrary, CreatesOnlyItsOwnPluginForACompatibleHost) {
    const clap_plugin_factory* factory = clapModule().pluginFactory();
    host::ClapHost host;
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "com.tennor.emberdrive.other"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "com.tennor"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.tennor.emberdrive"), nullptr);
    // A copy of the working host with nothing changed but its version, so the refusal can only
    // come from that. CLAP counts versions below 1.0.0 as incompatible, hence 0.19.0.
    clap_host old = *host.host();
    old.clap_version = {0, 19, 0};
    EXPECT_EQ(factory->create_plugin(factory, &old, "com.tennor.emberdrive"), nullptr);
    // The host is not called before the instance's init.
    const clap_plugin* plugin = factory->create_plugin(factory, host.host(), "com.tennor.emberdrive");
    // No wrapper owns this instance, so the test has to destroy it by hand, which is allowed even
    // though init never ran.
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(host.calls().empty());
    plugin->destroy(plugin);
}

TEST(ClapInstance, OffersAudioPortsParamsAndStateOnly) {
    std::unique_ptr<Instance> clap = createInstance();
    EXPECT_NE(clap->plugin->audioPorts(), nullptr);
    EXPECT_NE(clap->plugin->params(), nullptr);
    EXPECT_NE(clap->plugin->state(), nullptr);
    // "clap.params/2" and "clap" are near misses of the real "clap.params", one longer and one
    // shorter, to show that ids are compared whole.
    for (const char* id : {"clap.latency", "clap.tail", "clap.gui", "clap.note-ports", "clap.params/2", "clap", ""})
        EXPECT_EQ(clap->plugin->extension(id), nullptr) << id;
    EXPECT_EQ(clap->plugin->extension(nullptr), nullptr);
}

TEST(ClapInstance, HasOneMonoInputAndOutputThatMayShareABuffer) {
    std::unique_ptr<Instance> clap = createInstance();
    for (const std::vector<host::ClapPort>* ports : {&clap->plugin->inputPorts(), &clap->plugin->outputPorts()}) {
        ASSERT_EQ(ports->size(), 1u);
        const host::ClapPort& port = ports->front();
        EXPECT_EQ(port.channels, 1u);
        EXPECT_EQ(port.type, CLAP_PORT_MONO);
        EXPECT_EQ(port.flags, CLAP_AUDIO_PORT_IS_MAIN);
        // The pair names the port id on the opposite side that may use the same buffer. Both ports
        // have id 0, so 0 here links the input to the output and the other way round.
        EXPECT_EQ(port.inPlacePair, 0u);
        EXPECT_EQ(port.id, 0u);
    }
    EXPECT_EQ(clap->plugin->inputPorts()[0].name, "Input");
    EXPECT_EQ(clap->plugin->outputPorts()[0].name, "Output");
    clap_audio_port_info info;
    // The record is filled with a known byte so that a refused call that still writes would show:
    // the four bytes of channel_count must read 0x5a5a5a5a afterwards. Index 1 is one past the
    // only port.
    std::memset(&info, 0x5a, sizeof info);
    EXPECT_FALSE(clap->plugin->audioPorts()->get(clap->plugin->plugin(), 1, true, &info));
    EXPECT_FALSE(clap->plugin->audioPorts()->get(clap->plugin->plugin(), 0, false, nullptr));
    EXPECT_EQ(info.channel_count, 0x5a5a5a5au);
}

// activate checks the rate as the VST3 set-up does: one table, both doors.
TEST(ClapInstance, ActivateRefusesTheRatesTheVst3SetUpRefuses) {
    // The table holds no expected answers, since each comes from the VST3 set-up below. It mixes
    // ordinary rates with zero, negative and non-finite ones, and with values such as 1e-40 and
    // 3.5e38 that a double holds but a normal float does not.
    const double rates[] = {48000, 1.0, 1.17549435e-38, 1.40209344e9, 0.0, -48000, 1e-40, 1.40209357e9, 3.5e38, 1e300,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double rate : rates) {
        // Both sides are made anew for each rate, so an earlier acceptance or refusal cannot
        // colour the next answer.
        std::unique_ptr<host::Processor> vst3 = processor::createProcessor();
        ASSERT_EQ(vst3->initialize(), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 512, rate};
        const bool vst3Takes = vst3->audioProcessor().setupProcessing(&setup) == kResultOk;
        std::unique_ptr<Instance> clap = createInstance();
        EXPECT_EQ(clap->plugin->activate(rate), vst3Takes) << rate;
        // A refused activation must also leave the instance inactive, not merely answer false.
        EXPECT_EQ(clap->plugin->active(), vst3Takes);
    }
}

TEST(ClapInstance, RefusesCallsOutOfTurn) {
    std::unique_ptr<Instance> clap = createInstance();
    // The calls go straight to the plug-in's function table, so the answers are its own. Their
    // order matters: start_processing has to be tried before the activation below, while the
    // instance is still inactive.
    const clap_plugin* plugin = clap->plugin->plugin();
    EXPECT_FALSE(plugin->init(plugin)) << "a second init";
    EXPECT_FALSE(plugin->start_processing(plugin)) << "processing while inactive";
    ASSERT_TRUE(clap->plugin->activate(48000));
    EXPECT_FALSE(plugin->activate(plugin, 48000, 1, 512)) << "a second activation";

    // A created instance that never had its init cannot be activated.
    const clap_plugin_factory* factory = clapModule().pluginFactory();
    host::ClapHost host;
    const clap_plugin* bare = factory->create_plugin(factory, host.host(), "com.tennor.emberdrive");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->activate(bare, 48000, 1, 512));
    bare->destroy(bare);
}

// Every slot takes a null instance without a crash.
TEST(ClapInstance, SurvivesANullInstancePointer) {
    std::unique_ptr<Instance> clap = createInstance();
    // The function pointers are borrowed from a live instance, which must outlast the calls, while
    // null is passed in its place.
    const clap_plugin* table = clap->plugin->plugin();
    EXPECT_FALSE(table->init(nullptr));
    EXPECT_FALSE(table->activate(nullptr, 48000, 1, 512));
    table->deactivate(nullptr);
    EXPECT_FALSE(table->start_processing(nullptr));
    table->stop_processing(nullptr);
    table->reset(nullptr);
    clap_process block{};
    EXPECT_EQ(table->process(nullptr, &block), CLAP_PROCESS_ERROR);
    EXPECT_EQ(table->get_extension(nullptr, CLAP_EXT_PARAMS), nullptr);
    table->on_main_thread(nullptr);
    table->destroy(nullptr);
    const clap_plugin_params* params = clap->plugin->params();
    double value = 0;
    char text[32];
    clap_param_info info;
    // The parameter count is the same for every instance and so is answered without one, whereas
    // the port count further down falls to 0.
    EXPECT_EQ(params->count(nullptr), 2u);
    EXPECT_FALSE(params->get_info(nullptr, 0, &info));
    EXPECT_FALSE(params->get_value(nullptr, gainId, &value));
    EXPECT_FALSE(params->value_to_text(nullptr, gainId, 1.0, text, sizeof text));
    EXPECT_FALSE(params->text_to_value(nullptr, gainId, "1", &value));
    params->flush(nullptr, nullptr, nullptr);
    EXPECT_FALSE(clap->plugin->state()->save(nullptr, nullptr));
    EXPECT_FALSE(clap->plugin->state()->load(nullptr, nullptr));
    EXPECT_EQ(clap->plugin->audioPorts()->count(nullptr, true), 0u);
    // This time the instance is real and the block is null. The flush after it passes an empty
    // list to an instance that was never activated.
    EXPECT_EQ(table->process(table, nullptr), CLAP_PROCESS_ERROR);
    clap->plugin->flush(host::ClapInputEvents{});
}

// A block the plug-in cannot run on is answered with silence in every
// output the host gave, marked constant, and leaves the engine as it was: the blocks after
// it sound as if it had not come.
TEST(ClapInstance, AnswersBlocksItCannotRunWithSilence) {
    const std::vector<float> input = processor::noise(1024, 47);
    // The reference renders the same 1024 samples without interruption. The instance under test
    // renders 512, is given the bad blocks, then renders the other 512, and the joined output must
    // match bit for bit.
    std::unique_ptr<Instance> reference = startSettled(48000, 3.0, 0.5);
    const std::vector<float> expected = render(*reference->plugin, input, {512, 512});

    std::unique_ptr<Instance> clap = startSettled(48000, 3.0, 0.5);
    std::vector<float> output = render(*clap->plugin, {input.begin(), input.begin() + 512}, {512});

    std::vector<float> in(64, 0.5f), out0(64, 9.0f), out1(64, 9.0f);
    std::vector<double> out64(64, 9.0);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    double* outputs64[1] = {out64.data()};
    float* nulls[1] = {nullptr};
    // The port counts are kept apart from the buffers, so a row can hand over a valid buffer and
    // still declare no input port.
    struct Bad {
        const char* name;
        clap_audio_buffer in, out;
        uint32_t inCount, outCount;
    };
    const Bad bad[] = {
        {"two input channels", {inputs, nullptr, 2, 0, 0}, {outputs, nullptr, 1, 0, 0}, 1, 1},
        {"no input port", {inputs, nullptr, 1, 0, 0}, {outputs, nullptr, 1, 0, 0}, 0, 1},
        {"a null input channel", {nulls, nullptr, 1, 0, 0}, {outputs, nullptr, 1, 0, 0}, 1, 1},
        {"two output channels", {inputs, nullptr, 1, 0, 0}, {outputs, nullptr, 2, 0, 0}, 1, 1},
        {"64-bit output", {inputs, nullptr, 1, 0, 0}, {nullptr, outputs64, 1, 0, 0}, 1, 1},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Refilled for each row, because zeros left by the previous one would pass for silence
        // written by this one.
        std::fill(out0.begin(), out0.end(), 9.0f);
        std::fill(out1.begin(), out1.end(), 9.0f);
        std::fill(out64.begin(), out64.end(), 9.0);
        // The plug-in writes constant_mask into the buffer it is given, so it gets copies and the
        // table's rows stay as they are.
        clap_audio_buffer inBuffer = b.in, outBuffer = b.out;
        clap_process block{};
        block.frames_count = 64;
        block.audio_inputs = &inBuffer;
        block.audio_outputs = &outBuffer;
        block.audio_inputs_count = b.inCount;
        block.audio_outputs_count = b.outCount;
        host::ClapInputEvents none;
        block.in_events = none.list();
        EXPECT_EQ(clap->plugin->process(block), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
        // The mask has one bit per channel: two silent channels give binary 11, which is 3, and a
        // single one gives 1. The rows start with a mask of 0, so the plug-in must have set it.
        EXPECT_EQ(outBuffer.constant_mask, b.out.channel_count == 2 ? 3u : 1u) << "the silence is not marked constant";
        // A row without 32-bit pointers is the 64-bit one. The second buffer is checked only where
        // two channels were handed over, as otherwise the plug-in never sees it.
        if (b.out.data32) {
            EXPECT_TRUE(processor::allZero(out0));
            if (b.out.channel_count == 2) EXPECT_TRUE(processor::allZero(out1));
        } else {
            for (double s : out64) EXPECT_EQ(s, 0.0);
        }
    }
    const std::vector<float> rest = render(*clap->plugin, {input.begin() + 512, input.end()}, {512});
    output.insert(output.end(), rest.begin(), rest.end());
    EXPECT_TRUE(processor::bitsEqual(expected, output));
}

// The engine runs with subnormals flushed whatever the host runs with, and
// the host gets its own mode back; the output is the same in every mode.
TEST(ClapInstance, KeepsTheHostsFloatEnvironment) {
    using namespace test_support;
    // Noise of subnormal samples, then a loud stretch.
    std::vector<float> input = processor::noise(4096, 67, 1e-39f);
    // Samples around 1e-39 lie below the smallest normal float, about 1.18e-38, and the factor
    // lifts them to around 0.1. This has to happen before any host mode is set, since a mode that
    // reads subnormals as zero would leave the second half silent.
    for (size_t i = 2048; i < input.size(); ++i) input[i] *= 1e38f;
    std::vector<std::vector<float>> outputs;
    for (const uint64_t host : hostFloatModes()) {
        std::unique_ptr<Instance> clap = startSettled(48000, 5.0, 0.2);
        uint64_t after = 0;
        {
            FloatModeScope scope(host);
            // The change at sample 700 falls inside the third block, 188 frames after its start at
            // 512, so the modes are compared across a split block too.
            outputs.push_back(render(*clap->plugin, input, evenBlocks(input.size(), 256), {{700, gainId, 9.0}}));
            // Read inside the scope, while the host's mode should still be in force, so it shows
            // what the render left behind.
            after = floatControl();
        }
        EXPECT_EQ(after, host) << "host mode " << host;
    }
    for (size_t k = 1; k < outputs.size(); ++k) EXPECT_TRUE(processor::bitsEqual(outputs[0], outputs[k]));
}

TEST(ClapInstance, IsSilentUntilActivated) {
    std::unique_ptr<Instance> clap = createInstance();
    // The output starts at 9 so that the silence must be written, not just left there.
    std::vector<float> input = processor::noise(256, 53), output(256, 9.0f);
    EXPECT_EQ(clap->plugin->process(input.data(), output.data(), 256), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    EXPECT_TRUE(processor::allZero(output));
}

// The instance calls the host only where its contracts allow: at init for
// the params extension, and on the main thread after a load.
TEST(ClapInstance, CallsTheHostOnlyOnItsMainThread) {
    // The run passes through processing with an event, a reset, a load, a stop and a deactivation,
    // so a host call made in any of them would appear in the list at the end.
    std::unique_ptr<Instance> clap = startSettled(48000, 2.0, 0.0);
    render(*clap->plugin, processor::noise(1024, 59), {512, 512}, {{10, gainId, 4.0}});
    clap->plugin->reset();
    ASSERT_TRUE(clap->plugin->load(processor::stateBytes(2.0f, 1.0f)));
    clap->plugin->stopProcessing();
    clap->plugin->deactivate();
    EXPECT_EQ(clap->host.count("wrong thread"), 0u);
    // The list is exact, in order and number: one request made at init, then one rescan after the
    // load. The 1 is CLAP's flag for changed parameter values. The gain event in the render adds
    // no entry.
    EXPECT_EQ(clap->host.calls(), (std::vector<std::string>{"get_extension(clap.params)", "params.rescan(1)"}));
}

// Without the host's params extension a load still works.
TEST(ClapInstance, ManagesWithoutTheHostsExtensions) {
    auto instance = std::make_unique<Instance>();
    // The host must be restricted before create, because the plug-in asks for the extension during
    // its init. That is why the instance is put together by hand here.
    instance->host.offerOnly({});
    std::string error;
    instance->plugin = host::ClapPlugin::create(clapModule(), instance->host, &error);
    ASSERT_TRUE(instance->plugin) << error;
    EXPECT_TRUE(instance->plugin->load(processor::stateBytes(2.0f, 1.0f)));
    // The gain's default is 1.0, so reading 2.0 shows that the state was taken over, and on an
    // instance that was never activated.
    EXPECT_EQ(instance->plugin->value(gainId), 2.0);
}

}  // namespace
}  // namespace clap_tests
