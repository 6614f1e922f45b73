#pragma once
// What the CLAP suites share: the CLAP module under test, the table of its
// plug-ins (the mono one and the stereo one) that the suites run for,
// instances started the way the tests need them, renders in blocks with
// events, and the VST3 processor of the same build as the oracle
// (tests/processor's support), on each channel on its own.
//
// Environment: EMBERDRIVE_CLAP names another CLAP module than the one this
// build made (the macOS bundle, read through the Mach-O loader), beside
// EMBERDRIVE_BUNDLE for the VST3 it is held against.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/clap/clap_plugin.h"
#include "processor_support.h"

namespace clap_tests {

using processor::biasId;
using processor::gainId;

std::string clapPath();
// The module under test, loaded and initialised once for the whole program.
const host::ClapModule& clapModule();

// What tells the library's plug-ins apart.
struct Variant {
    const char* name;  // for test names
    const char* id;
    uint32_t channels;
    const char* portType;
    const char* feature;  // the channel feature of the descriptor
};
extern const Variant variants[2];  // in the factory's order
inline const Variant& mono = variants[0];

// The suites that run for every variant derive from this.
class ClapVariant : public testing::TestWithParam<Variant> {
protected:
    const Variant& variant() const { return GetParam(); }
};
std::string variantName(const testing::TestParamInfo<Variant>& info);
#define INSTANTIATE_FOR_EVERY_VARIANT(suite) \
    INSTANTIATE_TEST_SUITE_P(Variants, suite, testing::ValuesIn(variants), variantName)

// One signal per channel.
using Channels = std::vector<std::vector<float>>;
// Noise of another seed on every channel, so a swapped or shared channel shows.
Channels noise(uint32_t channels, size_t length, uint32_t seed, float amplitude = 1.0f);
// Samples `from` to `to` of every channel; `more` added at the end of each.
Channels part(const Channels& signal, size_t from, size_t to);
void append(Channels* to, const Channels& more);

// An instance with its host; the host outlives the instance.
struct Instance {
    host::ClapHost host;
    std::unique_ptr<host::ClapPlugin> plugin;
    host::ClapPlugin* operator->() const { return plugin.get(); }
};

// Created and initialised, inactive. Fails the test when the factory or
// init refuses.
std::unique_ptr<Instance> createInstance(const Variant& variant = mono);
// Activated at `sampleRate` for blocks of up to `maxFrames` and processing,
// settled on the given plain values: they are flushed while inactive, so
// activation starts on them.
std::unique_ptr<Instance> startSettled(const Variant& variant, double sampleRate, double gain = 1.0,
                                       double bias = 0.0, uint32_t maxFrames = 8192);
inline std::unique_ptr<Instance> startSettled(double sampleRate, double gain = 1.0, double bias = 0.0,
                                              uint32_t maxFrames = 8192) {
    return startSettled(mono, sampleRate, gain, bias, maxFrames);
}

// A parameter change to a plain value, taking effect just before host
// sample `sample`.
struct Change {
    uint32_t sample;
    clap_id id;
    double plain;
};

// The same change as the VST3 processor receives it, normalized.
std::vector<processor::Automation> automation(const std::vector<Change>& changes);

// Processes `input` in the given blocks, each change sent as an event at its
// frame in the block that holds it; in place when `inPlace`. Samples the
// plug-in does not write come back as processor::unwritten.
Channels render(host::ClapPlugin& plugin, const Channels& input, const std::vector<uint32_t>& blocks,
                const std::vector<Change>& changes = {}, bool inPlace = false);
// The same for a mono plug-in's one channel.
std::vector<float> render(host::ClapPlugin& plugin, const std::vector<float>& input,
                          const std::vector<uint32_t>& blocks, const std::vector<Change>& changes = {},
                          bool inPlace = false);
// In blocks of `blockSize`, the last one shorter.
std::vector<uint32_t> evenBlocks(size_t length, uint32_t blockSize);

// The VST3 processor of this build started settled on the same plain values.
std::unique_ptr<host::Processor> startVst3Settled(double sampleRate, double gain = 1.0, double bias = 0.0);
// A VST3 processor so started on each channel of `input` on its own, in
// blocks of `block` cut at every change.
Channels vst3Render(double sampleRate, double gain, double bias, const Channels& input, uint32_t block,
                    const std::vector<Change>& changes = {});

// Whether every channel holds the same bits.
testing::AssertionResult channelsEqual(const Channels& expected, const Channels& actual);

}  // namespace clap_tests
