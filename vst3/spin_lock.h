#pragma once
// The one-byte spin lock between the audio thread and the state calls. Taking
// is a sequentially consistent exchange, releasing a store with release
// order: everything written under the lock is seen by its next holder, and
// on x86-64 the release is a plain store instead of a second locked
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
