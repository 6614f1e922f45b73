#pragma once
// The LV2 plug-in instance: one heap record behind the host's LV2_Handle,
// the engine and the ports the host connected, for the variant (lv2/ports.h)
// its descriptor names.

#include <lv2/core/lv2.h>

#include "dsp/linked_engine.h"
#include "lv2/ports.h"
#include "params/parameters.h"

struct Lv2Plugin {
    const Lv2Variant* variant;
    LinkedEngine engine;
    float sampleRate;
    const float* inputs[kLv2MaxChannels];  // null until connected
    float* outputs[kLv2MaxChannels];       // each may be its channel's input: the engine runs in place
    const float* controls[kParameterCount];  // control input ports, data order; null until connected
    float values[kParameterCount];           // last good control values, data order: the engine's targets
};

static_assert(kLv2MaxChannels == kEngineMaxChannels);

// The variant whose URI the descriptor carries, or null for a null or
// unknown one.
const Lv2Variant* lv2VariantOf(const LV2_Descriptor* descriptor);

// What emberdrive's plug-ins answer, slot by slot. The host may call any of
// them with a null handle or a port it does not have; such a call does
// nothing.

// A new instance of the descriptor's variant at `sampleRate`, with every
// value at its default; null for a descriptor not the module's, for a rate
// the engine cannot run at (core/sample_rate.h) or when memory runs out.
// Needs no host feature, so `features` may be null. [instantiation thread]
LV2_Handle lv2Instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char* bundlePath,
                          const LV2_Feature* const* features);
// Keeps the port's buffer for the next calls; ports beyond the variant's
// are ignored. An output buffer may be its channel's input.
// [audio thread]
void lv2ConnectPort(LV2_Handle instance, uint32_t port, void* data);
// Takes the connected control values (clamped; a NaN keeps the last good
// value) and settles the engine on them, with the signal memory cleared: no
// glide from the defaults. [instantiation thread]
void lv2Activate(LV2_Handle instance);
// Takes the control values that changed since the last call, as glide
// targets, then runs the engine over the block on every channel, in place
// where the host gave one buffer for a channel's input and output. Without
// every audio buffer the outputs there are get silence and the engine is
// left as it was. Allocates nothing and leaves the host's float environment
// as it found it. [audio thread]
void lv2Run(LV2_Handle instance, uint32_t sampleCount);
// Nothing to stop: the engine holds no resource. [instantiation thread]
void lv2Deactivate(LV2_Handle instance);
// Frees the instance. [instantiation thread]
void lv2Cleanup(LV2_Handle instance);
// Null: the plug-ins offer no extension. [any thread]
const void* lv2ExtensionData(const char* uri);
