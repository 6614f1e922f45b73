/*
 * Converts text between the fixed-size fields of VST3 records, UTF-8, UTF-16, hexadecimal and
 * JSON. Both Unicode directions work one code point at a time and put U+FFFD where a sequence
 * can't be started or completed, so they return text rather than fail. The functions share no
 * state and return new strings.
 */
#include "host/text.h"

#include <cstdio>

namespace host {

std::string fieldText(const char* field, size_t size) {
    size_t length = 0;
    while (length < size && field[length] != 0) ++length;
    return std::string(field, length);
}

// The lead byte carries the length mark and the top bits, each following byte six more: U+20AC
// becomes E2 82 AC.
static void appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8(const char16* text, size_t size) {
    std::string out;
    for (size_t i = 0; i < size && text[i] != 0; ++i) {
        const char16 unit = text[i];
        // The pair test comes first, so the next branch sees only surrogates without a partner.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < size && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            appendCodePoint(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            appendCodePoint(out, 0xFFFD);
        } else {
            appendCodePoint(out, unit);
        }
    }
    return out;
}

std::u16string utf16(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Number of bytes after the lead; -1 marks a continuation byte found where a character
        // should start.
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        // Only one byte is skipped, so the rest is examined afresh: a text ending in E2 82 yields
        // two U+FFFD.
        if (extra < 0 || i + extra >= text.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The mask strips the length mark: for E2 it is 0x0F, leaving 2, and the bytes 82 AC then
        // build 0x20AC.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string identifierHex(const unsigned char* bytes) {
    unsigned char words[16];
    for (int i = 0; i < 16; ++i) words[i] = bytes[i];
#if VST3_COM_COMPATIBLE
    // COM layout: the first word and both halves of the second are stored
    // least significant byte first.
    const int order[8] = {3, 2, 1, 0, 5, 4, 7, 6};
    // Reads from the input, not from `words`, so no byte is overwritten before it is used. Bytes 8
    // to 15 keep their plain copy.
    for (int i = 0; i < 8; ++i) words[i] = bytes[order[i]];
#endif
    return hexBytes(words, 16);
}

std::string hexBytes(const void* bytes, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string jsonEscaped(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        // Unsigned, so that bytes of multi-byte UTF-8 characters don't compare as negative, fall
        // below 0x20 and get escaped.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", c);
                out += escape;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

}  // namespace host
