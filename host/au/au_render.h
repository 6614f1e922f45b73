#pragma once
// Rendering a unit slice by slice as a host's render thread does, with the
// parameter events of each slice scheduled just before it.

#include <cstdint>
#include <vector>

#include "host/au/au_unit.h"

namespace host {

struct AuRenderPlan {
    std::vector<UInt32> slices;  // frames of each render call
    // Null mData in every output buffer: the unit hands back its own.
    bool unitBuffers = false;
    // events[k] goes to ScheduleParameters just before slice k (may be shorter).
    std::vector<std::vector<AudioUnitParameterEvent>> events;
};

// What the unit writes nowhere comes back as this (caller's buffers only).
inline constexpr float kAuUnwritten = 1234.5f;

// Every channel's output, slice after slice, time stamps counting frames
// from 0. Stops at the first refusal, which goes to `*status` (noErr when
// all went through), also when the unit hands back a buffer list of the
// wrong shape.
std::vector<std::vector<float>> renderSlices(AuUnit& unit, uint32_t channels, const AuRenderPlan& plan,
                                             OSStatus* status);

// Slices of `slice` frames covering `length`, the last one shorter.
std::vector<UInt32> evenSlices(size_t length, UInt32 slice);

// An immediate event for a global parameter.
AudioUnitParameterEvent immediateEvent(AudioUnitParameterID id, UInt32 offset, Float32 value);
// A ramp from `start` to `end` over `duration` frames from `offset`.
AudioUnitParameterEvent rampEvent(AudioUnitParameterID id, SInt32 offset, UInt32 duration, Float32 start, Float32 end);

}  // namespace host
