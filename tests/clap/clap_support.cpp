/*
 * Loads the CLAP module once, creates instances from it and drives them with timed parameter
 * changes. Starting an instance builds on creating one, and rendering then walks its input block
 * by block, handing each block the changes that fall inside it. Plain parameter values go to the
 * CLAP side as they are and are normalized for the VST3 side, so both can be given the same
 * settings.
 */
#include "clap_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/support/bundle_path.h"

namespace clap_tests {

std::string clapPath() { return test_support::environmentOr("EMBERDRIVE_CLAP", EMBERDRIVE_TEST_CLAP); }

const host::ClapModule& clapModule() {
    // Runs on the first call only. A failed load aborts the program, since the returned reference
    // needs a module behind it.
    static const std::unique_ptr<host::ClapModule> module = [] {
        std::string error;
        std::unique_ptr<host::ClapModule> loaded = host::ClapModule::load(clapPath(), &error);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return *module;
}

std::unique_ptr<Instance> createInstance() {
    auto instance = std::make_unique<Instance>();
    std::string error;
    instance->plugin = host::ClapPlugin::create(clapModule(), instance->host, &error);
    // The expectation records a failure but does not stop the test, so callers can get an instance
    // whose plugin is null.
    EXPECT_TRUE(instance->plugin) << error;
    return instance;
}

std::unique_ptr<Instance> startSettled(double sampleRate, double gain, double bias) {
    std::unique_ptr<Instance> instance = createInstance();
    if (!instance->plugin) return instance;
    host::ClapInputEvents values;
    values.addParamValue(0, gainId, gain);
    values.addParamValue(0, biasId, bias);
    instance->plugin->flush(values);
    EXPECT_TRUE(instance->plugin->start(sampleRate, 8192));
    return instance;
}

std::vector<processor::Automation> automation(const std::vector<Change>& changes) {
    std::vector<processor::Automation> result;
    for (const Change& c : changes)
        result.push_back({c.sample, c.id,
                          c.id == gainId ? processor::gainNormalized(c.plain) : processor::biasNormalized(c.plain)});
    return result;
}

std::vector<float> render(host::ClapPlugin& plugin, const std::vector<float>& input,
                          const std::vector<uint32_t>& blocks, const std::vector<Change>& changes, bool inPlace) {
    // Events go to the plug-in in time order, as hosts send them.
    std::vector<Change> sorted = changes;
    // Stable, so changes to the same sample keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Change& a, const Change& b) { return a.sample < b.sample; });
    std::vector<float> output(input.size(), processor::unwritten);
    if (inPlace) output = input;
    size_t start = 0;
    // The blocks together must not exceed the input, as the pointers advance unchecked.
    for (uint32_t length : blocks) {
        host::ClapInputEvents events;
        // A change on a block boundary belongs to the later block: with start 256 and length 128,
        // sample 300 becomes frame 44, while 384 waits for the next block.
        for (const Change& c : sorted)
            if (c.sample >= start && c.sample < start + length)
                events.addParamValue(static_cast<uint32_t>(c.sample - start), c.id, c.plain);
        const float* in = inPlace ? output.data() + start : input.data() + start;
        EXPECT_EQ(plugin.process(in, output.data() + start, length, &events), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
        start += length;
    }
    return output;
}

std::vector<uint32_t> evenBlocks(size_t length, uint32_t blockSize) {
    std::vector<uint32_t> blocks;
    // A length of 1000 in blocks of 256 gives 256, 256, 256, 232. Length 0 gives no blocks;
    // blockSize must not be 0, or the loop never ends.
    for (size_t at = 0; at < length; at += blockSize)
        blocks.push_back(static_cast<uint32_t>(std::min<size_t>(blockSize, length - at)));
    return blocks;
}

std::unique_ptr<host::Processor> startVst3Settled(double sampleRate, double gain, double bias) {
    return processor::startSettled(sampleRate, processor::gainNormalized(gain), processor::biasNormalized(bias));
}

}  // namespace clap_tests
