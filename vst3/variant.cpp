// The two variants of the binding side by side; the build compiles this file
// once per module, with EMBERDRIVE_VST3_STEREO 0 or 1 picking its record.

#include "core/product.h"
#include "vst3/ids.h"
#include "vst3/variant.h"

#ifndef EMBERDRIVE_VST3_STEREO
#error "the build picks the module's variant with EMBERDRIVE_VST3_STEREO (0 or 1)"
#endif

#define EMBERDRIVE_CONTROLLER_NAME EMBERDRIVE_PRODUCT_NAME " Controller"
#define EMBERDRIVE_STEREO_NAME EMBERDRIVE_PRODUCT_NAME " Stereo"
#define EMBERDRIVE_STEREO_CONTROLLER_NAME EMBERDRIVE_CONTROLLER_NAME " Stereo"

// The factory copies all 64 units of a wide name, so each is a full array.
static const char16 monoNameW[64] = u"" EMBERDRIVE_PRODUCT_NAME;
static const char16 monoControllerNameW[64] = u"" EMBERDRIVE_CONTROLLER_NAME;
static const char16 stereoNameW[64] = u"" EMBERDRIVE_STEREO_NAME;
static const char16 stereoControllerNameW[64] = u"" EMBERDRIVE_STEREO_CONTROLLER_NAME;

static constexpr Vst3Variant variants[] = {
    {
        .channels = 1,
        .arrangement = kSpeakerM,
        .processor = {&dataPluginCID, EMBERDRIVE_PRODUCT_NAME, monoNameW},
        .controller = {&dataControllerCID, EMBERDRIVE_CONTROLLER_NAME, monoControllerNameW},
        .input = {kAudio, kInput, 1, u"Input", kMain, kDefaultActive},
        .output = {kAudio, kOutput, 1, u"Output", kMain, kDefaultActive},
    },
    {
        .channels = 2,
        .arrangement = kSpeakerL | kSpeakerR,
        .processor = {&dataStereoPluginCID, EMBERDRIVE_STEREO_NAME, stereoNameW},
        .controller = {&dataStereoControllerCID, EMBERDRIVE_STEREO_CONTROLLER_NAME, stereoControllerNameW},
        .input = {kAudio, kInput, 2, u"Input", kMain, kDefaultActive},
        .output = {kAudio, kOutput, 2, u"Output", kMain, kDefaultActive},
    },
};

// Every record fits the engine and the record's channel arrays, and says
// its channel count once: in the count, in the arrangement and on each bus.
static constexpr bool consistent(const Vst3Variant& v) {
    const uint32_t speakers = static_cast<uint32_t>(__builtin_popcountll(v.arrangement));
    return v.channels >= 1 && v.channels <= kEngineMaxChannels && speakers == v.channels &&
           v.input.channelCount == static_cast<int32_t>(v.channels) &&
           v.output.channelCount == static_cast<int32_t>(v.channels);
}
static_assert(consistent(variants[0]) && consistent(variants[1]));
static_assert(variants[0].channels == 1 && variants[1].channels == 2);

// Constant data: no code runs to make it.
constinit const Vst3Variant vst3Variant = variants[EMBERDRIVE_VST3_STEREO ? 1 : 0];
