// Parameter values: GetParameter, SetParameter and ScheduleParameters, and
// the render thread's intake of them. A value is one atomic word, so any
// thread, the render thread included, sets and reads it without a lock; the
// render thread takes the changed ones at a slice's start, and scheduled
// events at their frames (au/render.cpp), through the intake every format
// shares (core/parameter_intake.h). No lock is needed: SetParameter may come
// from the render thread itself, which must never wait.

#include "au/instance.h"
#include "core/parameter_intake.h"

float auValue(const AuInstance* instance, int32_t data) {
    return __builtin_bit_cast(float, __atomic_load_n(&instance->values[data], __ATOMIC_ACQUIRE));
}

void auStoreValue(AuInstance* instance, int32_t data, float value) {
    __atomic_store_n(&instance->values[data], __builtin_bit_cast(uint32_t, value), __ATOMIC_RELEASE);
    __atomic_fetch_or(&instance->valuesChanged, uint32_t{1} << data, __ATOMIC_RELEASE);
}

void auIntakeValue(AuInstance* instance, int32_t data, float value) {
    float stored = auValue(instance, data);
    if (parameterIntake(data, value, &stored)) auStoreValue(instance, data, stored);
}

void auSettleEngine(AuInstance* instance) {
    __atomic_store_n(&instance->valuesChanged, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&instance->resetRequested, 0, __ATOMIC_RELAXED);
    for (int32_t j = 0; j < kParameterCount; ++j) {
        instance->engineValues[j] = auValue(instance, j);
        parameterToEngine(&instance->engine, j, instance->engineValues[j]);
    }
    linkedEngineReset(&instance->engine);
}

void auTakeValues(AuInstance* instance) {
    if (__atomic_load_n(&instance->resetRequested, __ATOMIC_ACQUIRE)) {
        auSettleEngine(instance);
        return;
    }
    if (!__atomic_load_n(&instance->valuesChanged, __ATOMIC_RELAXED)) return;
    const uint32_t changed = __atomic_exchange_n(&instance->valuesChanged, 0, __ATOMIC_ACQ_REL);
    for (int32_t j = 0; j < kParameterCount; ++j)
        if ((changed & (uint32_t{1} << j)) && parameterIntake(j, auValue(instance, j), &instance->engineValues[j]))
            parameterToEngine(&instance->engine, j, instance->engineValues[j]);
}

// The data position of a global parameter, or the error for what the
// caller named instead.
static OSStatus findParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              int32_t* data) {
    if (scope != kAudioUnitScope_Global) return kAudioUnitErr_InvalidScope;
    if (element != 0) return kAudioUnitErr_InvalidElement;
    *data = parameterDataPosition(id);
    return *data < 0 ? kAudioUnitErr_InvalidParameter : noErr;
}

// The value, brought into the parameter's range; false for a value that is
// not finite.
static bool adjusted(int32_t data, AudioUnitParameterValue value, float* result) {
    if (!__builtin_isfinite(value)) return false;
    *result = static_cast<float>(parameterAdjustPlain(&parameterInData[data], static_cast<double>(value)));
    return true;
}

// [any thread, opened]
OSStatus auGetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                        AudioUnitParameterValue* outValue) {
    AuInstance* instance = auInstance(self);
    if (!instance || !outValue) return kAudio_ParamError;
    int32_t data;
    if (const OSStatus status = findParameter(id, scope, element, &data)) return status;
    *outValue = auValue(instance, data);
    return noErr;
}

// Takes effect at the start of the next slice: a global parameter's buffer
// offset means nothing (ScheduleParameters places a change inside a slice).
// [any thread, opened]
OSStatus auSetParameter(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                        AudioUnitParameterValue value, UInt32) {
    AuInstance* instance = auInstance(self);
    if (!instance) return kAudio_ParamError;
    int32_t data;
    if (const OSStatus status = findParameter(id, scope, element, &data)) return status;
    if (!__builtin_isfinite(value)) return kAudioUnitErr_InvalidParameterValue;
    auIntakeValue(instance, data, value);
    return noErr;
}

// One event as a change at a frame of the coming slice. An immediate event
// is its value at its offset. A ramp is its end value, taken at the frame
// it starts in the slice: the engine glides towards every new target on its
// own, so the ramp's line is not traced sample by sample, and a host that
// sends a long ramp again with each slice sets the same target each time. A
// ramp that started in an earlier slice (a negative offset) is taken at
// frame 0. Both values of a ramp must be finite.
static bool eventChange(const AudioUnitParameterEvent& event, int32_t data, AuScheduled* change) {
    change->data = data;
    if (event.eventType == kParameterEvent_Immediate) {
        change->offset = event.eventValues.immediate.bufferOffset;
        return adjusted(data, event.eventValues.immediate.value, &change->value);
    }
    const AudioUnitParameterEventRamp& ramp = event.eventValues.ramp;
    const float start = ramp.startValue, end = ramp.endValue;
    if (!__builtin_isfinite(start) || !__builtin_isfinite(end)) return false;
    change->offset = ramp.startBufferOffset < 0 ? 0 : static_cast<UInt32>(ramp.startBufferOffset);
    return adjusted(data, end, &change->value);
}

// Kept for the next render, which discards them afterwards; sorted by
// frame, events at one frame in the order given. The whole list is refused,
// with nothing kept, when one event names another scope, an unknown
// parameter or a value that is not finite, has an unknown type, or when
// the list would overflow the room kept for a slice. [audio thread, opened]
OSStatus auScheduleParameters(void* self, const AudioUnitParameterEvent* events, UInt32 count) {
    AuInstance* instance = auInstance(self);
    if (!instance || (count > 0 && !events)) return kAudio_ParamError;
    if (count > kAuMaxScheduled - instance->scheduledCount) return kAudio_MemFullError;
    AuScheduled changes[kAuMaxScheduled];
    for (UInt32 i = 0; i < count; ++i) {
        const AudioUnitParameterEvent& event = events[i];
        int32_t data;
        if (const OSStatus status = findParameter(event.parameter, event.scope, event.element, &data)) return status;
        if (event.eventType != kParameterEvent_Immediate && event.eventType != kParameterEvent_Ramped)
            return kAudio_ParamError;
        if (!eventChange(event, data, &changes[i])) return kAudioUnitErr_InvalidParameterValue;
    }
    for (UInt32 i = 0; i < count; ++i) {
        uint32_t at = instance->scheduledCount++;
        while (at > 0 && instance->scheduled[at - 1].offset > changes[i].offset) {
            instance->scheduled[at] = instance->scheduled[at - 1];
            --at;
        }
        instance->scheduled[at] = changes[i];
    }
    return noErr;
}
