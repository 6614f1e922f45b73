#pragma once
// What the processor and the operating system let the engine use beyond the
// x86-64 baseline. Asked once, when an engine is set up, never on the audio
// thread: in a virtual machine the question can trap to the hypervisor.

// True when AVX instructions can run: the processor has them and the system
// saves the full vector registers on a thread switch (XCR0 bits 1 and 2).
inline bool cpuRunsAvx() {
#if defined(__x86_64__)
    unsigned int eax, ebx, ecx, edx;
    __asm__("cpuid" : "=a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx) : "a"(1u), "c"(0u));
    const unsigned int osxsave = 1u << 27, avx = 1u << 28;
    if ((ecx & (osxsave | avx)) != (osxsave | avx)) return false;
    unsigned int xcr0, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0u));
    return (xcr0 & 6u) == 6u;
#else
    return false;
#endif
}
