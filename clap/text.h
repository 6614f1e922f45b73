#pragma once
// The few string operations the binding needs, without the C library.

#include <stdint.h>

// Whether two NUL-terminated texts are equal; a null one equals nothing.
inline bool textEqual(const char* a, const char* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Copies a UTF-16 text of ASCII units (the parameter table's names and the
// value texts) into a UTF-8 field of `capacity` bytes with its NUL. False,
// with nothing written, when it does not fit.
inline bool asciiFromUtf16(const char16_t* text, char* field, uint32_t capacity) {
    uint32_t length = 0;
    while (text[length]) ++length;
    if (length >= capacity) return false;
    for (uint32_t i = 0; i <= length; ++i) field[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return true;
}
