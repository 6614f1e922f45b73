// The params extension beside the VST3 controller: the same parameters and
// ranges, texts that read back to themselves, typed values, and refusals of
// what does not exist.

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "clap_support.h"
#include "host/edit_controller.h"
#include "host/text.h"

namespace clap_tests {
namespace {

host::EditController vst3Controller() {
    host::EditController controller(processor::factory().create<IEditController>(processor::controllerClass()));
    EXPECT_TRUE(controller);
    if (controller) EXPECT_EQ(controller.initialize(nullptr), kResultOk);
    return controller;
}

TEST(ClapParams, DescribeTheVst3Parameters) {
    std::unique_ptr<Instance> clap = createInstance();
    host::EditController controller = vst3Controller();
    const std::vector<host::ClapParameter>& parameters = clap->plugin->parameters();
    ASSERT_EQ(static_cast<int32_t>(parameters.size()), controller.getParameterCount());
    const double ranges[2][3] = {{0.1, 10.0, 1.0}, {-2.5, 2.5, 0.0}};
    for (size_t i = 0; i < parameters.size(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(static_cast<int32_t>(i), &info), kResultOk);
        const host::ClapParameter& p = parameters[i];
        EXPECT_EQ(p.id, info.id);
        EXPECT_EQ(p.name, host::utf8(info.title));
        EXPECT_EQ(p.flags, CLAP_PARAM_IS_AUTOMATABLE);
        EXPECT_EQ(p.module, "");
        EXPECT_EQ(p.min, ranges[i][0]);
        EXPECT_EQ(p.max, ranges[i][1]);
        EXPECT_EQ(p.defaultValue, ranges[i][2]);
        EXPECT_EQ(clap->plugin->value(p.id), p.defaultValue);
    }
    EXPECT_EQ(parameters[0].id, gainId);
    EXPECT_EQ(parameters[1].id, biasId);
}

// The texts are the plain value rounded to hundredths (the VST3
// controller cuts its own off), neither adjusted nor clamped, and the words
// for non-numbers.
TEST(ClapParams, ValueTextsAreRoundedToHundredths) {
    std::unique_ptr<Instance> clap = createInstance();
    struct Row {
        clap_id id;
        double plain;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {{biasId, -2.4494949, "-2.45"}, {biasId, -2.44, "-2.44"},   {gainId, 7.25, "7.25"},
                        {gainId, 1.25, "1.25"},        {gainId, 10.0, "10.00"},    {gainId, 0.1, "0.10"},
                        {biasId, -0.001, "0.00"},      {biasId, 1.125, "1.13"},    {gainId, 123.456, "123.46"},
                        {biasId, -1e30, "-1000000000000000019884624838656.00"},   {gainId, inf, "inf"},
                        {biasId, -inf, "-inf"},        {biasId, std::nan(""), "nan"}};
    for (const Row& row : rows) EXPECT_EQ(clap->plugin->valueText(row.id, row.plain), row.text) << row.plain;
}

// Each text of a value in range reads back to a value that shows the same
// text, as the validator's conversion test checks, on a fine grid over both
// ranges and at their ends.
TEST(ClapParams, ValueTextsReadBackToThemselves) {
    std::unique_ptr<Instance> clap = createInstance();
    for (const host::ClapParameter& p : clap->plugin->parameters()) {
        for (int i = 0; i <= 20000; ++i) {
            const double plain = i == 20000 ? p.max : p.min + (p.max - p.min) * i / 20000.0;
            const std::optional<std::string> text = clap->plugin->valueText(p.id, plain);
            ASSERT_TRUE(text) << plain;
            const std::optional<double> back = clap->plugin->textValue(p.id, text->c_str());
            ASSERT_TRUE(back) << *text;
            ASSERT_EQ(clap->plugin->valueText(p.id, *back), text) << p.name << " " << plain << " reads back as " << *back;
        }
    }
}

// Typed texts are read as far as they are a number and clamped to the
// range; one that does not start with a number is refused, so a typo leaves
// the value alone.
TEST(ClapParams, TextToValueReadsTheNumberAndClampsIt) {
    std::unique_ptr<Instance> clap = createInstance();
    struct Row {
        clap_id id;
        const char* text;
        std::optional<double> value;
    };
    const Row rows[] = {{gainId, "4.5", 4.5},   {biasId, "-1.25", -1.25}, {gainId, "0.1", 0.1},
                        {gainId, "12.5x", 10.0}, {biasId, "-3", -2.5},    {gainId, "0.05", 0.1},
                        {biasId, ".5", 0.5},    {biasId, "7 dB", 2.5},   {gainId, "abc", std::nullopt},
                        {biasId, "", std::nullopt}, {gainId, " 2", std::nullopt}, {biasId, "+3", std::nullopt},
                        {biasId, "-", std::nullopt}};
    for (const Row& row : rows) EXPECT_EQ(clap->plugin->textValue(row.id, row.text), row.value) << row.text;
}

// Every call that names something that is not there answers false and
// writes nothing.
TEST(ClapParams, RefuseWhatDoesNotExist) {
    std::unique_ptr<Instance> clap = createInstance();
    const clap_plugin* plugin = clap->plugin->plugin();
    const clap_plugin_params* params = clap->plugin->params();
    const clap_id unknown[] = {0, 1, CLAP_INVALID_ID, gainId + 1};

    clap_param_info info;
    std::memset(&info, 0x5a, sizeof info);
    const clap_param_info untouched = info;
    for (uint32_t index : {2u, 3u, UINT32_MAX}) {
        EXPECT_FALSE(params->get_info(plugin, index, &info)) << index;
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);
    }
    EXPECT_FALSE(params->get_info(plugin, 0, nullptr));

    for (clap_id id : unknown) {
        double value = 42.0;
        EXPECT_FALSE(params->get_value(plugin, id, &value)) << id;
        EXPECT_EQ(value, 42.0);
        EXPECT_EQ(clap->plugin->valueText(id, 1.0), std::nullopt) << id;
        EXPECT_EQ(clap->plugin->textValue(id, "1.0"), std::nullopt) << id;
    }
    EXPECT_FALSE(params->get_value(plugin, gainId, nullptr));
    double value = 42.0;
    EXPECT_FALSE(params->text_to_value(plugin, gainId, nullptr, &value));
    EXPECT_FALSE(params->text_to_value(plugin, gainId, "1", nullptr));
    EXPECT_FALSE(params->value_to_text(plugin, gainId, 1.0, nullptr, 64));
    EXPECT_EQ(value, 42.0);
}

// A buffer too small for the whole text is refused and left alone, never
// written past: "1.00" needs five bytes.
TEST(ClapParams, ValueTextRefusesASmallBuffer) {
    std::unique_ptr<Instance> clap = createInstance();
    EXPECT_EQ(clap->plugin->valueText(gainId, 1.0, 5), "1.00");
    for (uint32_t capacity : {0u, 1u, 4u}) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_FALSE(clap->plugin->params()->value_to_text(clap->plugin->plugin(), gainId, 1.0, buffer, capacity));
        EXPECT_EQ(std::string(buffer, sizeof buffer), "xxxxxxxx") << capacity;
    }
}

// Events that are not a usable change of a known parameter are passed over:
// the render is the one without them.
TEST(ClapParams, EventsThatChangeNothingAreSkipped) {
    const std::vector<float> input = processor::noise(2048, 41);
    std::unique_ptr<Instance> plain = startSettled(48000, 2.0, 0.5);
    const std::vector<float> expected = render(*plain->plugin, input, evenBlocks(2048, 512));

    std::unique_ptr<Instance> clap = startSettled(48000, 2.0, 0.5);
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += 512) {
        host::ClapInputEvents events;
        events.addParamValue(3, 0x12345678, 5.0);                               // unknown id
        events.addParamValue(5, gainId, std::numeric_limits<double>::quiet_NaN());  // NaN
        clap_event_param_value other = host::clapParamValue(7, gainId, 9.0);
        other.header.space_id = 1;                                              // another space
        events.add(&other.header);
        clap_event_param_value shortRecord = host::clapParamValue(8, biasId, 2.0);
        shortRecord.header.size = sizeof(clap_event_header) + 4;                // cut short
        events.add(&shortRecord.header);
        clap_event_param_mod modulation{};
        modulation.header = {sizeof modulation, 9, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
        modulation.param_id = gainId;
        modulation.amount = 3.0;                                                // not modulatable
        events.add(&modulation.header);
        clap_event_param_gesture gesture{{sizeof gesture, 10, 0, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0}, gainId};
        events.add(&gesture.header);
        events.addParamValue(11, biasId, 1.75);
        events.nullEvents.insert(6);                                            // the last one reads as null
        events.sizeAnswer = 9;                                                  // more than there are
        EXPECT_EQ(clap->plugin->process(input.data() + at, output.data() + at, 512, &events), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    }
    EXPECT_TRUE(processor::bitsEqual(expected, output));
    EXPECT_EQ(clap->plugin->value(gainId), 2.0);
    EXPECT_EQ(clap->plugin->value(biasId), 0.5);
}

// Events out of order or past the block still act, at the frame reached or
// at the block's end.
TEST(ClapParams, EventsOutOfOrderOrPastTheBlockStillAct) {
    std::unique_ptr<Instance> clap = startSettled(48000);
    std::vector<float> block = processor::noise(256, 43);
    host::ClapInputEvents events;
    events.addParamValue(200, gainId, 3.0);
    events.addParamValue(100, biasId, 0.5);   // before the one above
    events.addParamValue(900, gainId, 6.0);   // past the block
    EXPECT_EQ(clap->plugin->process(block.data(), block.data(), 256, &events), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    EXPECT_EQ(clap->plugin->value(gainId), 6.0);
    EXPECT_EQ(clap->plugin->value(biasId), 0.5);
}

}  // namespace
}  // namespace clap_tests
