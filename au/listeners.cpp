// Property listeners and render notifications: fixed tables in the
// instance, so registering allocates nothing and the render thread reads
// the notifications without a lock.

#include "au/instance.h"

void auNotifyListeners(AuInstance* instance, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element) {
    for (uint32_t i = 0; i < instance->listenerCount; ++i) {
        const AuListener& listener = instance->listeners[i];
        if (listener.id == id) listener.proc(listener.refCon, instance->handle, id, scope, element);
    }
}

// Any property ID, as hosts listen for ones the unit never changes too.
// The same registration twice is kept once. [set-up thread, opened]
OSStatus auAddPropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon) {
    AuInstance* instance = auInstance(self);
    if (!instance || !proc) return kAudio_ParamError;
    for (uint32_t i = 0; i < instance->listenerCount; ++i) {
        const AuListener& listener = instance->listeners[i];
        if (listener.id == id && listener.proc == proc && listener.refCon == refCon) return noErr;
    }
    if (instance->listenerCount == kAuMaxListeners) return kAudio_MemFullError;
    instance->listeners[instance->listenerCount++] = AuListener{id, proc, refCon};
    return noErr;
}

// Drops the registrations of `proc` for `id`, those with `refCon` only
// when `matchRefCon`; the others keep their order.
static OSStatus removeListeners(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon,
                                bool matchRefCon) {
    AuInstance* instance = auInstance(self);
    if (!instance || !proc) return kAudio_ParamError;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < instance->listenerCount; ++i) {
        const AuListener listener = instance->listeners[i];
        if (listener.id == id && listener.proc == proc && (!matchRefCon || listener.refCon == refCon)) continue;
        instance->listeners[kept++] = listener;
    }
    instance->listenerCount = kept;
    return noErr;
}

// [set-up thread, opened]
OSStatus auRemovePropertyListener(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc) {
    return removeListeners(self, id, proc, nullptr, false);
}

// [set-up thread, opened]
OSStatus auRemovePropertyListenerWithUserData(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                              void* refCon) {
    return removeListeners(self, id, proc, refCon, true);
}

// Added at the end of the table, whose count the render thread reads with
// acquire order, so a new entry is complete before it can be called. Hosts
// add and remove notifications while the unit does not render.
// [set-up thread, opened]
OSStatus auAddRenderNotify(void* self, AURenderCallback proc, void* refCon) {
    AuInstance* instance = auInstance(self);
    if (!instance || !proc) return kAudio_ParamError;
    const uint32_t count = instance->notifyCount;
    for (uint32_t i = 0; i < count; ++i)
        if (instance->notifies[i].proc == proc && instance->notifies[i].refCon == refCon) return noErr;
    if (count == kAuMaxRenderNotifies) return kAudio_MemFullError;
    instance->notifies[count] = AuRenderNotify{proc, refCon};
    __atomic_store_n(&instance->notifyCount, count + 1, __ATOMIC_RELEASE);
    return noErr;
}

// [set-up thread, opened]
OSStatus auRemoveRenderNotify(void* self, AURenderCallback proc, void* refCon) {
    AuInstance* instance = auInstance(self);
    if (!instance || !proc) return kAudio_ParamError;
    const uint32_t count = instance->notifyCount;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const AuRenderNotify notify = instance->notifies[i];
        if (notify.proc == proc && notify.refCon == refCon) continue;
        instance->notifies[kept++] = notify;
    }
    __atomic_store_n(&instance->notifyCount, kept, __ATOMIC_RELEASE);
    return noErr;
}
