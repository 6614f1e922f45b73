#pragma once
// What the Audio Unit suites share: the component under test, units started
// the way the tests need them, renders with scheduled changes, and the VST3
// processor of the same build as the oracle (tests/processor's support).
//
// The component: where EMBERDRIVE_BUNDLE names a VST3 bundle with an
// emberdrive.component beside it (the macOS build's, read through the
// Mach-O loader: x86-64 natively, arm64 under qemu), that one; otherwise the
// binding compiled for this host and linked in, over the loader's
// CoreFoundation and AudioToolbox.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/au/au_render.h"
#include "host/au/au_source.h"
#include "host/au/au_unit.h"
#include "processor_support.h"

namespace au_tests {

using processor::biasId;
using processor::gainId;

// Loaded once for the whole program; fails the test when it cannot be.
const host::AuComponent& component();
// Whether component() is the macOS bundle rather than the linked binding.
bool componentIsMacos();

// Opened; fails the test when the factory or Open refuses.
std::unique_ptr<host::AuUnit> openUnit();

enum class Input { callback, connection };

// A unit fed by its own source, initialized and settled on plain values.
struct Started {
    std::unique_ptr<host::AuSignalSource> source;
    std::unique_ptr<host::AuUnit> unit;
    uint32_t channels;
};
// `inputs` holds one signal per channel (1 or 2); the values are set before
// Initialize, which settles the engine on them.
Started start(const std::vector<std::vector<float>>& inputs, double sampleRate, float gain = 1.0f, float bias = 0.0f,
              Input input = Input::callback, UInt32 maxFrames = 4096);

// A change to a plain value just before host sample `sample`.
struct Change {
    uint32_t sample;
    AudioUnitParameterID id;
    float plain;
    bool ramp = false;  // sent as a ramp ending on the value, starting there
};

// Renders every frame of the source in slices of `slice`, each change
// scheduled for the slice that holds it; every channel's output.
std::vector<std::vector<float>> render(Started& started, size_t length, UInt32 slice,
                                       const std::vector<Change>& changes = {}, bool unitBuffers = false);

// The same changes as the VST3 processor receives them, normalized.
std::vector<processor::Automation> automation(const std::vector<Change>& changes);
// The mono VST3 processor started settled on the same plain values.
std::unique_ptr<host::Processor> startVst3(double sampleRate, float gain = 1.0f, float bias = 0.0f);

// A CF string made here, released by the holder.
struct OwnedString {
    explicit OwnedString(const char* text);
    ~OwnedString();
    CFStringRef ref;
};

}  // namespace au_tests
