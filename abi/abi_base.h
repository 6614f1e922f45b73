#pragma once
// Everything about the VST3 binary interface that differs between platforms:
// identifier byte order and result-code values. The rest of the ABI
// (abi/abi.h) is the same on Linux, macOS and Windows.
//
// The interface is the same on both 64-bit processors the module is built
// for, x86-64 and aarch64: 8-byte pointers and records laid out with natural
// alignment (no packing pragma), so every record has one layout everywhere.
// Each platform has one calling convention per processor (x86-64: System V on
// Linux and macOS, Microsoft x64 on Windows; aarch64: AAPCS64 on Linux and
// Apple's variant of it on macOS), so no calling-convention macro is needed.

#include <stddef.h>
#include <stdint.h>

#if !defined(__x86_64__) && !defined(_M_X64) && !defined(__aarch64__)
#error "the VST3 interface here is the x86-64 or the aarch64 one"
#endif
static_assert(sizeof(void*) == 8 && alignof(void*) == 8, "64-bit pointers");
static_assert(sizeof(void (*)()) == 8, "64-bit function pointers");
static_assert(alignof(int32_t) == 4 && alignof(int64_t) == 8 && alignof(uint64_t) == 8, "natural alignment");
static_assert(alignof(double) == 8 && alignof(char16_t) == 2, "natural alignment");
static_assert(sizeof(char16_t) == 2 && sizeof(double) == 8, "16-bit characters, 64-bit doubles");

typedef int32_t tresult;
typedef char16_t char16;
typedef uint8_t TBool;
typedef uint32_t ParamID;
typedef double ParamValue;
typedef uint64_t SpeakerArrangement;
typedef const char* FIDString;

#if defined(_WIN32)
#define VST3_COM_COMPATIBLE 1
#else
#define VST3_COM_COMPATIBLE 0
#endif

// Result codes: COM HRESULTs on Windows, small integers elsewhere.
#if VST3_COM_COMPATIBLE
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
#else
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kOutOfMemory = 6;
inline constexpr tresult kNoInterface = -1;
#endif
inline constexpr tresult kResultTrue = kResultOk;

// A 16-byte interface or class identifier as it is stored in memory.
struct Tuid {
    unsigned char bytes[16];
};
static_assert(sizeof(Tuid) == 16, "an identifier is 16 bytes");

// Lays out the four published 32-bit words of an identifier. Windows uses the
// COM GUID layout: the first word and the two halves of the second are stored
// least significant byte first; everything else is big-endian.
constexpr Tuid tuidFromWords(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4, bool com) {
    Tuid t{};
    const uint32_t words[4] = {w1, w2, w3, w4};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            t.bytes[i * 4 + b] = static_cast<unsigned char>(words[i] >> (24 - 8 * b));
    if (com) {
        const unsigned char a = t.bytes[0], b = t.bytes[1], c = t.bytes[2], d = t.bytes[3];
        t.bytes[0] = d; t.bytes[1] = c; t.bytes[2] = b; t.bytes[3] = a;
        const unsigned char e = t.bytes[4], f = t.bytes[5], g = t.bytes[6], h = t.bytes[7];
        t.bytes[4] = f; t.bytes[5] = e; t.bytes[6] = h; t.bytes[7] = g;
    }
    return t;
}

constexpr Tuid tuid(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
    return tuidFromWords(w1, w2, w3, w4, VST3_COM_COMPATIBLE);
}

// Identifiers are equal when all 16 bytes are; `id` may be any 16 readable bytes.
inline bool tuidEqual(const void* id, const Tuid& known) {
    const unsigned char* p = static_cast<const unsigned char*>(id);
    for (int i = 0; i < 16; ++i)
        if (p[i] != known.bytes[i]) return false;
    return true;
}

static_assert(tuidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, false).bytes[0] == 0xE8);
static_assert(tuidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, true).bytes[0] == 0x31);
static_assert(tuidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, true).bytes[3] == 0xE8);
static_assert(tuidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, true).bytes[4] == 0xD5);
static_assert(tuidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, true).bytes[7] == 0x43);
static_assert(tuidFromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, true).bytes[8] == 0x92);
