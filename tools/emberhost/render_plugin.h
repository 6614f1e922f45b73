#pragma once
// What emberhost render needs of a plug-in, whatever its format: its
// parameters, and processors started at a rate and settled on the starting
// values. Values are normalized as VST3 hosts send them; a format with plain
// values maps them with its own ranges.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/parameter_changes.h"

struct RenderParameter {
    ParamID id;  // a VST3 ParamID, or the format's own number for the parameter
    std::string title;
    double min, max;  // plain values at normalized 0 and 1
};

// One processor of the plug-in's channels (one for a mono plug-in).
class RenderChannel {
public:
    virtual ~RenderChannel() = default;
    // One block of `count` samples on each of the plug-in's channels, with
    // the points inside it at their offsets as a VST3 host hands them over:
    // a point at offset 0 takes effect at the start of the block, a later
    // one from the next block on.
    virtual bool process(const float* const* inputs, float* const* outputs, int32_t count,
                         const std::vector<host::ParameterPoint>& points, std::string* error) = 0;
};

class RenderPlugin {
public:
    virtual ~RenderPlugin() = default;
    const std::vector<RenderParameter>& parameters() const { return parameters_; }
    // The channels one processor takes: 1 for a mono plug-in, 2 for a stereo one.
    int channels() const { return channels_; }
    // The normalized value of a plain one, for a plain value in the range.
    virtual double normalized(const RenderParameter& parameter, double plain) const = 0;
    // A processor at `sampleRate`, for blocks of up to `maxBlock` samples,
    // settled on the points of `start` (all at offset 0): the render does not
    // begin with a glide. Null with *error when it does not start.
    virtual std::unique_ptr<RenderChannel> start(int sampleRate, int32_t maxBlock,
                                                 const std::vector<host::ParameterPoint>& start,
                                                 std::string* error) const = 0;

protected:
    std::vector<RenderParameter> parameters_;
    int channels_ = 1;
};
