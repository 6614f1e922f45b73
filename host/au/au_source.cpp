/*
 * Plays stored signals into a unit, whether it pulls through the callback or through a connection
 * to the published handle. The callback's static procedure recovers the object from refCon and
 * enters the same render, which logs the pull, checks the buffers, copies samples and moves the
 * shared position. A connected unit can also read the output format here.
 */
#include "host/au/au_source.h"

#include <algorithm>
#include <cstring>

#include "host/au/au_unit.h"

namespace host {

// The handle is declared last, so the other members are already built when this object is
// published.
AuSignalSource::AuSignalSource(std::vector<std::vector<float>> channels, double sampleRate)
    : channels_(std::move(channels)), own_(channels_.size()), sampleRate_(sampleRate),
      handle_(macho::publishAudioUnit(this)) {}

AuSignalSource::~AuSignalSource() { macho::withdrawAudioUnit(handle_); }

void AuSignalSource::feed(std::vector<std::vector<float>> channels) {
    channels_ = std::move(channels);
    // Kept at one buffer per channel, because render indexes both lists with the same number.
    own_.resize(channels_.size());
    position_ = 0;
}

AURenderCallbackStruct AuSignalSource::callback() { return {&inputProc, this}; }

AudioUnitConnection AuSignalSource::connection() const { return {handle_, 0, 0}; }

OSStatus AuSignalSource::inputProc(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                                   UInt32 bus, UInt32 frames, AudioBufferList* ioData) {
    return static_cast<AuSignalSource*>(refCon)->render(flags, timeStamp, bus, frames, ioData);
}

OSStatus AuSignalSource::render(AudioUnitRenderActionFlags*, const AudioTimeStamp* timeStamp, UInt32 bus,
                                UInt32 frames, AudioBufferList* ioData) {
    if (!timeStamp || !ioData) return kAudio_ParamError;
    Pull pull{bus, frames, timeStamp->mSampleTime, {}, true};
    for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
        pull.byteSizes.push_back(ioData->mBuffers[b].mDataByteSize);
        pull.nullData = pull.nullData && !ioData->mBuffers[b].mData;
    }
    // Logged before the checks below, so refused pulls show up too.
    pulls_.push_back(pull);
    if (failure_ != noErr) return failure_;
    if (ioData->mNumberBuffers != channels_.size()) return kAudio_ParamError;
    for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
        AudioBuffer& buffer = ioData->mBuffers[b];
        // This memory stays the source's own and is overwritten by a later pull that passes null.
        if (!buffer.mData) {
            own_[b].assign(frames, 0.0f);
            buffer.mData = own_[b].data();
            buffer.mDataByteSize = frames * sizeof(float);
        } else if (buffer.mDataByteSize < frames * sizeof(float)) {
            return kAudio_ParamError;
        }
        float* out = static_cast<float*>(buffer.mData);
        const std::vector<float>& signal = channels_[b];
        // With 1000 samples, position 768 and 512 frames, 232 samples are followed by 280 zeros.
        for (UInt32 i = 0; i < frames; ++i) out[i] = position_ + i < signal.size() ? signal[position_ + i] : 0.0f;
    }
    // Moves once per successful pull, after the last channel; a refused pull leaves the position
    // alone. The time stamp plays no part.
    position_ += frames;
    return noErr;
}

OSStatus AuSignalSource::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* data, UInt32* size) {
    if (id != kAudioUnitProperty_StreamFormat) return kAudioUnitErr_InvalidProperty;
    if (scope != kAudioUnitScope_Output) return kAudioUnitErr_InvalidScope;
    if (element != 0) return kAudioUnitErr_InvalidElement;
    if (!size || !data || *size < sizeof(AudioStreamBasicDescription)) return kAudio_ParamError;
    const AudioStreamBasicDescription format = canonicalFormat(uint32_t(channels_.size()), sampleRate_);
    std::memcpy(data, &format, sizeof format);
    *size = sizeof format;
    return noErr;
}

}  // namespace host
