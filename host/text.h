#pragma once
// Text of the VST3 records: fixed-size 8-bit and UTF-16 fields, and the
// hexadecimal form of identifiers.

#include <cstddef>
#include <string>
#include <string_view>

#include "abi/abi_base.h"

namespace host {

// The text of a fixed-size field: up to its first zero, never past its end.
std::string fieldText(const char* field, size_t size);
template <size_t N> std::string fieldText(const char (&field)[N]) { return fieldText(field, N); }

// UTF-16 (up to the first zero unit or `size` units) as UTF-8; unpaired
// surrogates become U+FFFD.
std::string utf8(const char16* text, size_t size);
template <size_t N> std::string utf8(const char16 (&text)[N]) { return utf8(text, N); }

// UTF-8 as UTF-16, without a terminating unit.
std::u16string utf16(std::string_view text);

// The 32 uppercase hex digits of an identifier's four words, the same on
// every platform (the stored bytes on Linux and macOS; Windows' COM layout
// is undone).
std::string identifierHex(const unsigned char* bytes);
inline std::string identifierHex(const Tuid& id) { return identifierHex(id.bytes); }

// Bytes as uppercase hex pairs without separators.
std::string hexBytes(const void* bytes, size_t size);

// Text with control characters, quotes and backslashes escaped for JSON.
std::string jsonEscaped(std::string_view text);

}  // namespace host
