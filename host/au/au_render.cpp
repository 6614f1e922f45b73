/*
 * Runs a unit through a plan of render calls and gathers the samples it returns. For each slice
 * renderSlices schedules the events, builds a fresh buffer list, renders at a running frame count,
 * checks the list that comes back and appends its samples. The first failure ends the run and
 * leaves the output gathered so far. The functions after it build the slices and events for such a
 * plan.
 */
#include "host/au/au_render.h"

#include <algorithm>
#include <cstring>

namespace host {

std::vector<std::vector<float>> renderSlices(AuUnit& unit, uint32_t channels, const AuRenderPlan& plan,
                                             OSStatus* status) {
    std::vector<std::vector<float>> output(channels);
    std::vector<std::vector<float>> buffers(channels);
    // AudioBufferList ends in an array of variable length, so its storage is raw bytes sized for
    // the channel count.
    std::vector<uint8_t> listBytes(audioBufferListSize(channels));
    auto* list = reinterpret_cast<AudioBufferList*>(listBytes.data());
    *status = noErr;
    Float64 sampleTime = 0;
    for (size_t k = 0; k < plan.slices.size(); ++k) {
        const UInt32 frames = plan.slices[k];
        if (k < plan.events.size() && !plan.events[k].empty()) {
            *status = unit.scheduleParameters(plan.events[k].data(), UInt32(plan.events[k].size()));
            if (*status != noErr) return output;
        }
        // The unit may have changed count, pointers and sizes during the previous slice, so they
        // are set again.
        list->mNumberBuffers = channels;
        for (uint32_t c = 0; c < channels; ++c) {
            buffers[c].assign(frames, kAuUnwritten);
            list->mBuffers[c] = {1, UInt32(frames * sizeof(float)), plan.unitBuffers ? nullptr : buffers[c].data()};
        }
        AudioTimeStamp timeStamp{};
        timeStamp.mSampleTime = sampleTime;
        timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        *status = unit.renderSlice(&flags, &timeStamp, 0, frames, list);
        if (*status != noErr) return output;
        if (list->mNumberBuffers != channels) {
            *status = kAudio_ParamError;
            return output;
        }
        for (uint32_t c = 0; c < channels; ++c) {
            const AudioBuffer& buffer = list->mBuffers[c];
            // A slice of 512 frames must come back as 2048 bytes per buffer. If a later channel
            // fails here, earlier ones already hold this slice, so lengths can differ.
            if (!buffer.mData || buffer.mDataByteSize != frames * sizeof(float)) {
                *status = kAudio_ParamError;
                return output;
            }
            const auto* samples = static_cast<const float*>(buffer.mData);
            output[c].insert(output[c].end(), samples, samples + frames);
        }
        sampleTime += frames;
    }
    return output;
}

std::vector<UInt32> evenSlices(size_t length, UInt32 slice) {
    std::vector<UInt32> slices;
    // Length 1000 with slice 512 gives 512 and 488; length 0 gives no slices. The slice must be
    // above 0 for the loop to advance.
    for (size_t done = 0; done < length; done += slice) slices.push_back(UInt32(std::min<size_t>(slice, length - done)));
    return slices;
}

AudioUnitParameterEvent immediateEvent(AudioUnitParameterID id, UInt32 offset, Float32 value) {
    AudioUnitParameterEvent event{};
    event.scope = kAudioUnitScope_Global;
    event.parameter = id;
    event.eventType = kParameterEvent_Immediate;
    event.eventValues.immediate = {offset, value};
    return event;
}

AudioUnitParameterEvent rampEvent(AudioUnitParameterID id, SInt32 offset, UInt32 duration, Float32 start, Float32 end) {
    AudioUnitParameterEvent event{};
    event.scope = kAudioUnitScope_Global;
    event.parameter = id;
    event.eventType = kParameterEvent_Ramped;
    event.eventValues.ramp = {offset, duration, start, end};
    return event;
}

}  // namespace host
