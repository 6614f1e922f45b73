#pragma once
// The floating-point mode around one call from the host: flush-to-zero on
// while the engine runs, the host's own mode back before returning. The mode
// belongs to the calling thread, and the engine's bits depend on it (a
// subnormal is zero inside the call, whatever the host runs with), so every
// binding brackets its audio callback with these two calls:
//
//     const HostFloatMode host = enterFlushToZero();
//     ... run the block ...
//     restoreFloatMode(host);
//
// Reading and writing the mode register cost more than the arithmetic of a
// short block, so it is written only when that changes something: a host
// whose audio thread already flushes pays one read per call and nothing on
// the way out.

#include <stdint.h>

#if defined(__x86_64__) || defined(__i386__)

// MXCSR: flush-to-zero (results) and denormals-are-zero (operands) keep
// decaying filter memories out of slow subnormal arithmetic.
inline constexpr unsigned int flushToZeroBit = 0x8000;
inline constexpr unsigned int denormalsAreZeroBit = 0x40;
inline constexpr unsigned int flushBits = flushToZeroBit | denormalsAreZeroBit;

// The host's two bits, all that restoreFloatMode needs.
typedef unsigned int HostFloatMode;

inline unsigned int readFloatMode() { return __builtin_ia32_stmxcsr(); }
inline void writeFloatMode(unsigned int mode) { __builtin_ia32_ldmxcsr(mode); }

// Setting both bits at once leaves the register as setting them one after
// the other would.
inline HostFloatMode enterFlushToZero() {
    const unsigned int mode = readFloatMode();
    if ((mode | flushBits) != mode) writeFloatMode(mode | flushBits);
    return mode & flushBits;
}

// Only the two bits go back: the register also holds the exception flags,
// and those raised meanwhile stay raised. When the host had both bits on,
// entering changed nothing and there is nothing to put back.
inline void restoreFloatMode(HostFloatMode saved) {
    if (saved == flushBits) return;
    writeFloatMode((readFloatMode() & ~flushBits) | saved);
}

#elif defined(__aarch64__)

// FPCR.FZ flushes subnormal operands and results alike, so the one bit
// stands for both of MXCSR's. It judges a result before rounding, where x86
// judges it after: a product that rounds up to the smallest normal float is
// flushed here and kept there (tests/dsp/flush_boundary_test.cpp). The exception flags live in FPSR, which is
// never touched, so the host's FPCR can come back word for word; nothing the
// engine runs writes FPCR.
inline constexpr uint64_t flushToZeroBit = uint64_t{1} << 24;

// The host's whole FPCR.
typedef uint64_t HostFloatMode;

inline uint64_t readFloatMode() {
    uint64_t mode;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(mode));
    return mode;
}
// The clobber keeps memory accesses, and with them the block's arithmetic on
// them, on their side of the write.
inline void writeFloatMode(uint64_t mode) { __asm__ __volatile__("msr fpcr, %0" : : "r"(mode) : "memory"); }

inline HostFloatMode enterFlushToZero() {
    const uint64_t mode = readFloatMode();
    if (!(mode & flushToZeroBit)) writeFloatMode(mode | flushToZeroBit);
    return mode;
}

inline void restoreFloatMode(HostFloatMode saved) {
    if (saved & flushToZeroBit) return;
    writeFloatMode(saved);
}

#else
#error "no flush-to-zero control for this processor: the engine's bits depend on it"
#endif
