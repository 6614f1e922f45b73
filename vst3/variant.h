#pragma once
// What sets the mono module apart from the stereo one, in one constant
// record: the binding's functions read it and exist once for both. The
// build compiles the binding once per module, with EMBERDRIVE_VST3_STEREO 0
// or 1 picking the record here, so that every read of it is a constant the
// compiler folds: the mono module's loops over its one channel are the plain
// code they were before there was a second variant.

#include <stdint.h>

#include "abi/abi.h"
#include "core/product.h"
#include "dsp/linked_engine.h"
#include "vst3/ids.h"

#ifndef EMBERDRIVE_VST3_STEREO
#error "the build picks the module's variant with EMBERDRIVE_VST3_STEREO (0 or 1)"
#endif

// One class of the factory as the variant names it.
struct Vst3VariantClass {
    const Tuid* cid;
    const char* name;
    const char16* nameW;  // the same name, 64 UTF-16 units
};

struct Vst3Variant {
    uint32_t channels;               // of each bus, and of the engine
    SpeakerArrangement arrangement;  // of each bus; the only one accepted
    Vst3VariantClass processor;
    Vst3VariantClass controller;
    BusInfo input;  // the one audio bus of each direction
    BusInfo output;
};

#define EMBERDRIVE_CONTROLLER_NAME EMBERDRIVE_PRODUCT_NAME " Controller"

// The factory copies all 64 units of a wide name, so each is a full array.
inline constexpr char16 vst3MonoNameW[64] = u"" EMBERDRIVE_PRODUCT_NAME;
inline constexpr char16 vst3MonoControllerNameW[64] = u"" EMBERDRIVE_CONTROLLER_NAME;
inline constexpr char16 vst3StereoNameW[64] = u"" EMBERDRIVE_PRODUCT_NAME " Stereo";
inline constexpr char16 vst3StereoControllerNameW[64] = u"" EMBERDRIVE_CONTROLLER_NAME " Stereo";

// The two variants side by side: mono, then linked stereo.
inline constexpr Vst3Variant vst3Variants[] = {
    {
        .channels = 1,
        .arrangement = kSpeakerM,
        .processor = {&dataPluginCID, EMBERDRIVE_PRODUCT_NAME, vst3MonoNameW},
        .controller = {&dataControllerCID, EMBERDRIVE_CONTROLLER_NAME, vst3MonoControllerNameW},
        .input = {kAudio, kInput, 1, u"Input", kMain, kDefaultActive},
        .output = {kAudio, kOutput, 1, u"Output", kMain, kDefaultActive},
    },
    {
        .channels = 2,
        .arrangement = kSpeakerL | kSpeakerR,
        .processor = {&dataStereoPluginCID, EMBERDRIVE_PRODUCT_NAME " Stereo", vst3StereoNameW},
        .controller = {&dataStereoControllerCID, EMBERDRIVE_CONTROLLER_NAME " Stereo", vst3StereoControllerNameW},
        .input = {kAudio, kInput, 2, u"Input", kMain, kDefaultActive},
        .output = {kAudio, kOutput, 2, u"Output", kMain, kDefaultActive},
    },
};

// Every record fits the engine and the processor's channel arrays, and says
// its channel count once: in the count, in the arrangement and on each bus.
constexpr bool vst3VariantIsConsistent(const Vst3Variant& v) {
    const uint32_t speakers = static_cast<uint32_t>(__builtin_popcountll(v.arrangement));
    return v.channels >= 1 && v.channels <= kEngineMaxChannels && speakers == v.channels &&
           v.input.channelCount == static_cast<int32_t>(v.channels) &&
           v.output.channelCount == static_cast<int32_t>(v.channels);
}
static_assert(vst3VariantIsConsistent(vst3Variants[0]) && vst3VariantIsConsistent(vst3Variants[1]));
static_assert(vst3Variants[0].channels == 1 && vst3Variants[1].channels == 2);

// The module's record. [any thread]
inline constexpr const Vst3Variant& vst3Variant = vst3Variants[EMBERDRIVE_VST3_STEREO ? 1 : 0];
