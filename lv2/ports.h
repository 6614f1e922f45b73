#pragma once
// The LV2 plug-ins as data: the mono one and its linked dual-mono stereo
// twin differ only in what their Lv2Variant holds. Ports come in the index
// order their Turtle describes them (lv2/turtle.cpp writes that file from
// these records and from the parameter table): the audio inputs, the audio
// outputs, then one control input per parameter, in data order.

#include <stdint.h>

#include "core/product.h"
#include "params/parameters.h"

// The plug-ins' URIs, fixed once published: hosts store them in their sessions.
#define EMBERDRIVE_LV2_URI "https://tennor.example/plugins/emberdrive"
#define EMBERDRIVE_LV2_STEREO_URI "https://tennor.example/plugins/emberdrive-stereo"

inline constexpr uint32_t kLv2MaxChannels = 2;  // the engine's kEngineMaxChannels

struct Lv2AudioPort {
    const char* symbol;
    const char* name;
    const char* designation;  // the channel in its port group (pg:left, pg:right), or null outside a group
};

struct Lv2Variant {
    const char* uri;
    const char* name;       // doap:name
    const char* homepage;   // doap:homepage, which no two projects may share
    uint32_t channels;      // audio inputs, audio outputs and engine channels
    const char* groupType;  // the port-groups class of both sides' groups ("StereoGroup"), or null for none
    Lv2AudioPort inputs[kLv2MaxChannels];
    Lv2AudioPort outputs[kLv2MaxChannels];
};

// lv2_descriptor's order: the mono plug-in at index 0, as it always was.
inline constexpr uint32_t kLv2VariantCount = 2;
inline constexpr Lv2Variant lv2Variants[kLv2VariantCount] = {
    {EMBERDRIVE_LV2_URI, EMBERDRIVE_PRODUCT_NAME, EMBERDRIVE_VENDOR_URL, 1, nullptr, {{"in", "Input", nullptr}}, {{"out", "Output", nullptr}}},
    {EMBERDRIVE_LV2_STEREO_URI,
     EMBERDRIVE_PRODUCT_NAME " Stereo",
     EMBERDRIVE_VENDOR_URL "#stereo",
     2,
     "StereoGroup",
     {{"in_l", "Left input", "left"}, {"in_r", "Right input", "right"}},
     {{"out_l", "Left output", "left"}, {"out_r", "Right output", "right"}}},
};

// Port indices of a variant: input channel c, output channel c, and the
// control port of the parameter at data position j.
inline constexpr uint32_t lv2InputPort(const Lv2Variant&, uint32_t c) { return c; }
inline constexpr uint32_t lv2OutputPort(const Lv2Variant& v, uint32_t c) { return v.channels + c; }
inline constexpr uint32_t lv2ControlPort(const Lv2Variant& v, uint32_t j) { return 2 * v.channels + j; }
inline constexpr uint32_t lv2PortCount(const Lv2Variant& v) { return lv2ControlPort(v, kParameterCount); }
