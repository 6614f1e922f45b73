#pragma once
// The calling thread's floating-point mode as a host sets it, read and
// written straight from the registers (not through the module's own code):
// on x86-64 the control bits of MXCSR and its exception flags, which share
// the register; on aarch64 FPCR and the cumulative flags in FPSR.

#include <cstdint>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace test_support {

#if defined(__x86_64__)

// Flush-to-zero and denormals-are-zero.
inline constexpr uint64_t flushToZeroBit = 0x8000;
inline constexpr uint64_t denormalsAreZeroBit = 0x40;
inline constexpr uint64_t flushBits = flushToZeroBit | denormalsAreZeroBit;
inline constexpr uint64_t exceptionFlags = 0x3F;

inline uint64_t floatControl() { return _mm_getcsr() & ~exceptionFlags; }
inline uint64_t floatFlags() { return _mm_getcsr() & exceptionFlags; }
inline void setFloatMode(uint64_t control, uint64_t flags) {
    _mm_setcsr(static_cast<unsigned int>((control & ~exceptionFlags) | (flags & exceptionFlags)));
}

#elif defined(__aarch64__)

// FPCR.FZ alone flushes operands and results.
inline constexpr uint64_t flushToZeroBit = uint64_t{1} << 24;
inline constexpr uint64_t flushBits = flushToZeroBit;
// FPSR's cumulative flags: invalid, divide by zero, overflow, underflow,
// inexact, input denormal.
inline constexpr uint64_t exceptionFlags = 0x9F;

inline uint64_t floatControl() {
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
}
inline uint64_t floatFlags() {
    uint64_t fpsr;
    __asm__ __volatile__("mrs %0, fpsr" : "=r"(fpsr));
    return fpsr & exceptionFlags;
}
inline void setFloatMode(uint64_t control, uint64_t flags) {
    __asm__ __volatile__("msr fpcr, %0" : : "r"(control) : "memory");
    __asm__ __volatile__("msr fpsr, %0" : : "r"(flags & exceptionFlags) : "memory");
}

#else
#error "no floating-point mode registers known for this processor"
#endif

// The modes a host's audio thread may run in, from the calling thread's: no
// flushing, all of it, and on x86-64 each of the two bits alone.
inline std::vector<uint64_t> hostFloatModes() {
    const uint64_t neutral = floatControl() & ~flushBits;
    std::vector<uint64_t> modes = {neutral, neutral | flushBits};
#if defined(__x86_64__)
    modes.push_back(neutral | flushToZeroBit);
    modes.push_back(neutral | denormalsAreZeroBit);
#endif
    return modes;
}

// The mode for the lifetime of the scope, put back as it was at the end.
class FloatModeScope {
public:
    explicit FloatModeScope(uint64_t control) : control_(floatControl()), flags_(floatFlags()) {
        setFloatMode(control, flags_);
    }
    ~FloatModeScope() { setFloatMode(control_, flags_); }
    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
    const uint64_t control_, flags_;
};

}  // namespace test_support
