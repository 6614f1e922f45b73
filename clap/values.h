#pragma once
// The parameter values between the host's events, the engine and the lock.

#include "abi/clap.h"
#include "clap/instance.h"
#include "core/spin_lock.h"

// Brings the shared values and the instance's own together, with the lock
// held: a loaded state wins (it becomes the values and the engine's
// targets); otherwise the values changed since the last exchange are shared.
void clapExchangeLocked(ClapInstance* instance);

// Takes one event: a PARAM_VALUE of a known parameter whose value is not NaN
// becomes that parameter's value, brought into its range, and the engine's
// glide target. Anything else (other spaces and types, short records,
// unknown ids, NaN) is passed over. The event is the host's, read only here.
void clapTakeEvent(ClapInstance* instance, const clap_event_header* event);

// A block edge on the audio thread: one attempt at the lock, and only when
// there is something to exchange. A missed attempt is made up at a later
// edge; events meanwhile still reach the engine. Inline, because most edges
// have nothing to exchange.
inline void clapExchangeAtEdge(ClapInstance* instance) {
    if (!instance->valuesChanged && !lockedFlag(&instance->stateLoaded)) return;
    if (!spinLockTry(&instance->lock)) return;
    clapExchangeLocked(instance);
    spinLockRelease(&instance->lock);
}
