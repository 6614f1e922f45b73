// Initialize, Uninitialize and Reset: the channel pair checked against the
// published variants, the buffers allocated for MaximumFramesPerSlice, the
// engine set up for the rate and channel count.

#include "au/instance.h"
#include "core/sample_rate.h"
#include "module/platform.h"

void auReleaseBuffers(AuInstance* instance) {
    free(instance->buffers);
    instance->buffers = nullptr;
    instance->variant = nullptr;
}

// The pair must be a published variant; the engine runs at the output's
// rate, as the host renders at it (each side's rate was checked as it was
// set; hosts set both to one). Every allocation of the render path happens
// here. A second call changes nothing. [set-up thread, opened]
OSStatus auInitialize(void* self) {
    AuInstance* instance = auInstance(self);
    if (!instance || !instance->opened) return kAudio_ParamError;
    if (instance->initialized) return noErr;
    const AudioStreamBasicDescription& in = instance->format[kAuInput];
    const AudioStreamBasicDescription& out = instance->format[kAuOutput];
    const AuVariant* variant = auVariantFor(in.mChannelsPerFrame, out.mChannelsPerFrame);
    if (!variant || !sampleRateIsUsable(out.mSampleRate))
        return kAudioUnitErr_FormatNotSupported;
    const size_t floats = size_t{2} * variant->channels * instance->maxFrames;
    float* buffers = static_cast<float*>(malloc(floats * sizeof(float)));
    if (!buffers) return kAudio_MemFullError;
    __builtin_memset(buffers, 0, floats * sizeof(float));
    instance->buffers = buffers;
    instance->variant = variant;
    instance->sampleRate = static_cast<float>(out.mSampleRate);
    linkedEngineInitialize(&instance->engine, variant->channels);
    linkedEngineSetSampleRate(&instance->engine, instance->sampleRate);
    auSettleEngine(instance);
    instance->scheduledCount = 0;
    __atomic_store_n(&instance->lastRenderError, noErr, __ATOMIC_RELAXED);
    instance->initialized = 1;
    return noErr;
}

// [set-up thread, opened]
OSStatus auUninitialize(void* self) {
    AuInstance* instance = auInstance(self);
    if (!instance || !instance->opened) return kAudio_ParamError;
    if (!instance->initialized) return noErr;
    instance->initialized = 0;
    auReleaseBuffers(instance);
    return noErr;
}

// The render thread clears the signal memory at its next slice and settles
// the glides on the current values, as the VST3 processor's activation
// does; the values stay. Any scope and element: the unit has one engine.
// [set-up thread, opened]
OSStatus auReset(void* self, AudioUnitScope, AudioUnitElement) {
    AuInstance* instance = auInstance(self);
    if (!instance || !instance->opened) return kAudio_ParamError;
    if (instance->initialized) __atomic_store_n(&instance->resetRequested, 1, __ATOMIC_RELEASE);
    return noErr;
}
