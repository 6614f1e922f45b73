#pragma once
// The one-byte spin lock between the audio thread and the state calls, for
// every format whose state calls may run beside its audio thread. Taking is
// a sequentially consistent exchange, releasing a store with release order:
// everything written under the lock is seen by its next holder, and on
// x86-64 the release is a plain store instead of a second locked
// instruction. The guarded fields themselves are plain memory.

#include <stdint.h>

#include "module/platform.h"

// One attempt, never waiting: true when the caller now holds the lock. This
// is all the audio thread ever does.
inline bool spinLockTry(uint8_t* lock) { return __atomic_exchange_n(lock, 1, __ATOMIC_SEQ_CST) == 0; }

// Waits as long as it takes, giving the processor away between attempts so
// the holder can finish.
inline void spinLockTake(uint8_t* lock) {
    while (!spinLockTry(lock)) platformYield();
}

inline void spinLockRelease(uint8_t* lock) { __atomic_store_n(lock, 0, __ATOMIC_RELEASE); }

// A flag that is written under the lock and that the audio thread may also
// read without it, to leave the lock alone when it has nothing to exchange.
// Reads and writes are atomic, so the unlocked read is no data race; the
// lock orders everything else.
inline bool lockedFlag(const uint8_t* flag) { return __atomic_load_n(flag, __ATOMIC_RELAXED) != 0; }
inline void setLockedFlag(uint8_t* flag, bool value) { __atomic_store_n(flag, value ? 1 : 0, __ATOMIC_RELAXED); }
