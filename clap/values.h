#pragma once
// The parameter values between the host's events, the engine, the main
// thread's reads and a loaded state.

#include "abi/clap.h"
#include "clap/instance.h"
#include "core/spin_lock.h"

// Takes one event: a PARAM_VALUE of a known parameter whose value is not NaN
// becomes that parameter's value, brought into its range, and the engine's
// glide target. Anything else (other spaces and types, short records,
// unknown ids, NaN) is passed over. The event is the host's, read only here.
void clapTakeEvent(ClapInstance* instance, const clap_event_header* event);

// Copies `values` for the main thread. The sequence count is odd while the
// copy is written and even again after, so a reader that saw it odd or saw
// it move reads again; the writer neither waits nor fails, so no edge can
// leave a change unpublished. Only the owner of `values` writes, and it
// alone writes the count, so its own plain read of it races with nothing.
// Inline: the audio thread publishes at every edge that took an event.
// [the owner of values]
inline void clapPublishValues(ClapInstance* instance) {
    const uint32_t sequence = instance->publishedSequence;
    __atomic_store_n(&instance->publishedSequence, sequence + 1, __ATOMIC_RELAXED);
    __atomic_thread_fence(__ATOMIC_RELEASE);
    for (int32_t j = 0; j < kParameterCount; ++j)
        __atomic_store(&instance->valuesPublished[j], &instance->values[j], __ATOMIC_RELAXED);
    __atomic_store_n(&instance->publishedSequence, sequence + 2, __ATOMIC_RELEASE);
    instance->valuesChanged = 0;
}

// With the lock held: a loaded state, if one waits, becomes the values and
// the engine's targets, and is published before the flag that held it back
// is cleared, so a reader under the lock sees one or the other.
void clapTakeLoadedState(ClapInstance* instance);

// What the main thread's value and state calls answer: a loaded state that
// waits for the audio thread, or else the values last published.
// [main thread, initialized]
void clapCurrentValues(ClapInstance* instance, float (&current)[kParameterCount]);

// A block edge on the audio thread: changed values are published, and a
// loaded state gets one attempt at the lock. A missed attempt is made up at
// a later edge; events meanwhile still reach the engine. Inline, because
// most edges have nothing to do.
inline void clapExchangeAtEdge(ClapInstance* instance) {
    if (instance->valuesChanged) clapPublishValues(instance);
    if (!lockedFlag(&instance->stateLoaded) || !spinLockTry(&instance->lock)) return;
    clapTakeLoadedState(instance);
    spinLockRelease(&instance->lock);
}
