// CFStrings of the unit's own texts, made at run time (no compile-time CFSTR
// literals, so the keys need nothing of CoreFoundation but its functions).

#include "au/properties.h"

CFStringRef auCopyString(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

// The texts are ASCII and short: the parameter names and value texts.
CFStringRef auCopyString(const char16_t* text) {
    char bytes[128];
    uint32_t length = 0;
    while (text[length] && length + 1 < sizeof bytes) {
        bytes[length] = text[length] < 0x80 ? static_cast<char>(text[length]) : '?';
        ++length;
    }
    bytes[length] = 0;
    return auCopyString(bytes);
}
