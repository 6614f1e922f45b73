#pragma once
// What the CLAP suites share: the CLAP module under test, instances started
// the way the tests need them, renders in blocks with events, and the VST3
// processor of the same build as the oracle (tests/processor's support).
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

// An instance with its host; the host outlives the instance.
struct Instance {
    host::ClapHost host;
    std::unique_ptr<host::ClapPlugin> plugin;
    host::ClapPlugin* operator->() const { return plugin.get(); }
};

// Created and initialised, inactive. Fails the test when the factory or
// init refuses.
std::unique_ptr<Instance> createInstance();
// Activated at `sampleRate` for blocks of up to `maxFrames` and processing,
// settled on the given plain values: they are flushed while inactive, so
// activation starts on them.
std::unique_ptr<Instance> startSettled(double sampleRate, double gain = 1.0, double bias = 0.0,
                                       uint32_t maxFrames = 8192);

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
std::vector<float> render(host::ClapPlugin& plugin, const std::vector<float>& input,
                          const std::vector<uint32_t>& blocks, const std::vector<Change>& changes = {},
                          bool inPlace = false);
// In blocks of `blockSize`, the last one shorter.
std::vector<uint32_t> evenBlocks(size_t length, uint32_t blockSize);

// The VST3 processor of this build started settled on the same plain values.
std::unique_ptr<host::Processor> startVst3Settled(double sampleRate, double gain = 1.0, double bias = 0.0);

}  // namespace clap_tests
