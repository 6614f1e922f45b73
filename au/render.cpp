// One slice of audio, pulled: the arguments checked before anything else,
// the input fetched through the render callback or the connection, the
// engine run between the slice's scheduled changes into the caller's
// buffers or the unit's own, with flush-to-zero on (core/float_mode.h).

#include "au/instance.h"
#include "core/float_mode.h"
#include "core/parameter_intake.h"

static float* inputBuffer(AuInstance* instance, uint32_t channel) {
    return instance->buffers + size_t{channel} * instance->maxFrames;
}

static float* outputBuffer(AuInstance* instance, uint32_t channel) {
    return instance->buffers + size_t{instance->variant->channels + channel} * instance->maxFrames;
}

// Every render notification, before or after the slice. [audio thread]
static void notifyRender(AuInstance* instance, AudioUnitRenderActionFlags flags, const AudioTimeStamp* timeStamp,
                         UInt32 bus, UInt32 frames, AudioBufferList* ioData) {
    const uint32_t count = __atomic_load_n(&instance->notifyCount, __ATOMIC_ACQUIRE);
    for (uint32_t i = 0; i < count; ++i) {
        AudioUnitRenderActionFlags given = flags;
        const AuRenderNotify& notify = instance->notifies[i];
        notify.proc(notify.refCon, &given, timeStamp, bus, frames, ioData);
    }
}

// Fills instance->input for `frames` frames from the callback or the
// connection: with the unit's buffers offered for a callback (unless the
// input side should not allocate), with none for a connection, whose source
// hands over its own. The provider may put its own pointers in the list;
// what it leaves must be the input's channels, each a buffer of at least
// the slice. An error from upstream is passed back as it came.
static OSStatus pullInput(AuInstance* instance, const AudioTimeStamp* timeStamp, UInt32 frames) {
    const uint32_t channels = instance->variant->channels;
    const UInt32 bytes = frames * 4;
    const AudioUnit source = instance->connection.sourceAudioUnit;
    const bool offerBuffers = !source && instance->shouldAllocate[kAuInput];
    AudioBufferListStereo& list = instance->input;
    list.mNumberBuffers = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        list.mBuffers[c].mNumberChannels = 1;
        list.mBuffers[c].mDataByteSize = bytes;
        list.mBuffers[c].mData = offerBuffers ? inputBuffer(instance, c) : nullptr;
    }
    AudioBufferList* pulled = reinterpret_cast<AudioBufferList*>(&list);
    AudioUnitRenderActionFlags flags = 0;
    OSStatus status;
    if (instance->callback.inputProc)
        status = instance->callback.inputProc(instance->callback.inputProcRefCon, &flags, timeStamp, 0, frames, pulled);
    else if (source)
        status = AudioUnitRender(source, &flags, timeStamp, instance->connection.sourceOutputNumber, frames, pulled);
    else
        return kAudioUnitErr_NoConnection;
    if (status != noErr) return status;
    if (list.mNumberBuffers != channels) return kAudio_ParamError;
    for (uint32_t c = 0; c < channels; ++c)
        if (!list.mBuffers[c].mData || list.mBuffers[c].mDataByteSize < bytes) return kAudio_ParamError;
    return noErr;
}

// Copies the input through, for bypass. A plain loop, so the render thread
// calls no library function; out of line, away from the engine's path.
__attribute__((noinline, cold)) static void copyThrough(const float* input, float* output, UInt32 count) {
    if (input == output) return;
    for (UInt32 i = 0; i < count; ++i) output[i] = input[i];
}

struct Slice {
    const float* inputs[kEngineMaxChannels];
    float* outputs[kEngineMaxChannels];
    uint32_t channels;
    bool bypass;
};

// The slice from frame `from` to frame `to`.
static void runTo(AuInstance* instance, const Slice& slice, UInt32 from, UInt32 to) {
    if (to <= from) return;
    if (slice.bypass) {
        for (uint32_t c = 0; c < slice.channels; ++c) copyThrough(slice.inputs[c] + from, slice.outputs[c] + from, to - from);
        return;
    }
    const float* inputs[kEngineMaxChannels];
    float* outputs[kEngineMaxChannels];
    for (uint32_t c = 0; c < slice.channels; ++c) {
        inputs[c] = slice.inputs[c] + from;
        outputs[c] = slice.outputs[c] + from;
    }
    linkedEngineProcess(&instance->engine, inputs, outputs, to - from);
}

// The values set since the last slice take effect at its start, then each
// scheduled change at its frame (one past the slice at its end); the
// schedule is spent afterwards.
static void process(AuInstance* instance, const Slice& slice, UInt32 frames) {
    auTakeValues(instance);
    UInt32 reached = 0;
    for (uint32_t i = 0; i < instance->scheduledCount; ++i) {
        const AuScheduled& change = instance->scheduled[i];
        const UInt32 at = change.offset < frames ? change.offset : frames;
        runTo(instance, slice, reached, at);
        if (at > reached) reached = at;
        if (parameterIntake(change.data, change.value, &instance->engineValues[change.data]))
            parameterToEngine(&instance->engine, change.data, change.value);
        __atomic_store_n(&instance->values[change.data], __builtin_bit_cast(uint32_t, change.value), __ATOMIC_RELEASE);
    }
    instance->scheduledCount = 0;
    runTo(instance, slice, reached, frames);
}

// The first error since LastRenderError was last read is the one kept.
static OSStatus failed(AuInstance* instance, OSStatus status) {
    OSStatus none = noErr;
    __atomic_compare_exchange_n(&instance->lastRenderError, &none, status, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
    return status;
}

// The checks run in the order hosts and validators expect: arguments, then
// the state, then the frame count, before any input is pulled. A buffer the
// caller left null is handed back pointing at the unit's own output buffer,
// never at the input's, which may be the provider's; one it gave must hold
// the slice and is used as given, also when it is the input's (in place).
// [audio thread, initialized]
OSStatus auRender(void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp, UInt32 bus,
                  UInt32 frames, AudioBufferList* ioData) {
    AuInstance* instance = auInstance(self);
    if (!instance || !timeStamp || !ioData) return kAudio_ParamError;
    if (!instance->initialized) return kAudioUnitErr_Uninitialized;
    if (bus != 0) return kAudioUnitErr_InvalidElement;
    if (frames > instance->maxFrames) return failed(instance, kAudioUnitErr_TooManyFramesToProcess);
    const uint32_t channels = instance->variant->channels;
    const UInt32 bytes = frames * 4;
    if (ioData->mNumberBuffers != channels) return failed(instance, kAudio_ParamError);
    for (uint32_t c = 0; c < channels; ++c)
        if (ioData->mBuffers[c].mData && ioData->mBuffers[c].mDataByteSize < bytes)
            return failed(instance, kAudio_ParamError);

    const AudioUnitRenderActionFlags flags = ioActionFlags ? *ioActionFlags : 0;
    const HostFloatMode hostMode = enterFlushToZero();
    notifyRender(instance, flags | kAudioUnitRenderAction_PreRender, timeStamp, bus, frames, ioData);
    const OSStatus status = pullInput(instance, timeStamp, frames);
    if (status != noErr) {
        notifyRender(instance, flags | kAudioUnitRenderAction_PostRender | kAudioUnitRenderAction_PostRenderError,
                     timeStamp, bus, frames, ioData);
        restoreFloatMode(hostMode);
        return failed(instance, status);
    }

    Slice slice{};
    slice.channels = channels;
    slice.bypass = __atomic_load_n(&instance->bypass, __ATOMIC_RELAXED) != 0;
    for (uint32_t c = 0; c < channels; ++c) {
        AudioBuffer& out = ioData->mBuffers[c];
        slice.inputs[c] = static_cast<const float*>(instance->input.mBuffers[c].mData);
        if (!out.mData) out.mData = outputBuffer(instance, c);
        out.mNumberChannels = 1;
        out.mDataByteSize = bytes;
        slice.outputs[c] = static_cast<float*>(out.mData);
    }
    process(instance, slice, frames);
    if (ioActionFlags) *ioActionFlags = flags & ~kAudioUnitRenderAction_OutputIsSilence;
    notifyRender(instance, flags | kAudioUnitRenderAction_PostRender, timeStamp, bus, frames, ioData);
    restoreFloatMode(hostMode);
    return noErr;
}
