/*
 * Turns JSON text into a tree of JsonValue by recursive descent, in one pass and without a token
 * list. parseJson runs a Parser, whose document method reads one value and lets nothing but
 * whitespace follow it. The parse methods share the position at_, which only moves forward, and
 * give up with false at the first failure. The message is kept in error_, and the partly built
 * tree is dropped.
 */
#include "host/json.h"

#include <cstdlib>

namespace host {

// A linear scan in file order, so the first of equal keys wins: in {"a":1,"a":2} find("a") gives
// the 1. The pointer leads into this value's own vector and must not outlive it.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [name, value] : object)
        if (name == key) return &value;
    return nullptr;
}

// A repeated key is listed each time it occurs, which shows duplicates that find passes over.
std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> names;
    for (const auto& member : object) names.push_back(member.key);
    return names;
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool document(JsonValue* value) {
        if (!parseValue(value, 0)) return false;
        skipSpace();
        return at_ == text_.size() || fail("text after the document");
    }
    const std::string& error() const { return error_; }

private:
    // Returns false so that callers can fail in one statement. The first message is kept, and the
    // offset is wherever at_ stands at that moment.
    bool fail(const char* what) {
        if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(at_);
        return false;
    }
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool literal(std::string_view word) {
        // substr stops at the end of the text, so a tail such as "tru" simply compares unequal.
        // What follows the word is left to the caller: "truex" passes here and fails where a
        // separator or the end is expected.
        if (text_.substr(at_, word.size()) != word) return fail("unknown literal");
        at_ += word.size();
        return true;
    }

    bool parseValue(JsonValue* value, int depth) {
        // Bounds the recursion and so the stack use. The outermost value has depth 0, so 65 nested
        // arrays parse and a value inside the innermost is refused.
        if (depth > 64) return fail("nesting too deep");
        skipSpace();
        if (at_ >= text_.size()) return fail("unexpected end");
        const char c = text_[at_];
        if (c == '{') return parseObject(value, depth);
        if (c == '[') return parseArray(value, depth);
        if (c == '"') {
            value->kind = JsonValue::Kind::string;
            return parseString(&value->string);
        }
        if (c == 't' || c == 'f') {
            value->kind = JsonValue::Kind::boolean;
            value->boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value->kind = JsonValue::Kind::null;
            return literal("null");
        }
        // Whatever starts no other kind of value lands here, so a stray letter is reported as a
        // malformed number.
        return parseNumber(value);
    }

    bool parseNumber(JsonValue* value) {
        const size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        // Consumes a run of digits and tells whether there was at least one, which makes "-", "1."
        // and "1e" fail.
        const auto digits = [&] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (!digits()) return fail("malformed number");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits()) return fail("malformed number");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return fail("malformed number");
        }
        value->kind = JsonValue::Kind::number;
        // strtod needs a terminated string, which a view into the text is not, hence the copy.
        value->number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
        return true;
    }

    // Writes a code point as one to four bytes, with six bits in each byte after the first: 0xE9
    // becomes C3 A9, and 0x20AC becomes E2 82 AC.
    static void appendUtf8(std::string* out, unsigned long c) {
        if (c < 0x80) {
            *out += static_cast<char>(c);
        } else if (c < 0x800) {
            *out += static_cast<char>(0xC0 | (c >> 6));
            *out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out += static_cast<char>(0xE0 | (c >> 12));
            *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (c >> 18));
            *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    bool hex4(unsigned long* code) {
        // Checked first because substr would quietly return fewer than four characters near the
        // end.
        if (at_ + 4 > text_.size()) return fail("short \\u escape");
        const std::string digits(text_.substr(at_, 4));
        char* end = nullptr;
        *code = std::strtoul(digits.c_str(), &end, 16);
        if (end != digits.c_str() + 4) return fail("malformed \\u escape");
        at_ += 4;
        return true;
    }

    bool parseString(std::string* out) {
        ++at_;  // opening quote
        out->clear();
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be
            // negative and wrongly count as a control character.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                *out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and ends in the unterminated
            // string error.
            if (at_ >= text_.size()) break;
            const char e = text_[at_++];
            switch (e) {
            case '"': *out += '"'; break;
            case '\\': *out += '\\'; break;
            case '/': *out += '/'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                unsigned long code = 0;
                if (!hex4(&code)) return false;
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    unsigned long low = 0;
                    if (!hex4(&low)) return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default: return fail("unknown escape");
            }
        }
        return fail("unterminated string");
    }

    bool parseArray(JsonValue* value, int depth) {
        value->kind = JsonValue::Kind::array;
        ++at_;
        skipSpace();
        // The empty array is settled before the loop, where a value must follow each comma; "[1,]"
        // therefore fails.
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            JsonValue element;
            if (!parseValue(&element, depth + 1)) return false;
            value->array.push_back(std::move(element));
            skipSpace();
            if (at_ >= text_.size()) return fail("unterminated array");
            if (text_[at_] == ']') {
                ++at_;
                return true;
            }
            if (text_[at_++] != ',') return fail("expected ',' or ']'");
        }
    }

    bool parseObject(JsonValue* value, int depth) {
        value->kind = JsonValue::Kind::object;
        ++at_;
        skipSpace();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            // Also refuses a trailing comma, since after ',' the loop comes back here and finds
            // '}' instead of a quote.
            if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a key");
            std::string key;
            if (!parseString(&key)) return false;
            skipSpace();
            if (at_ >= text_.size() || text_[at_++] != ':') return fail("expected ':'");
            JsonValue member;
            if (!parseValue(&member, depth + 1)) return false;
            // Appended without looking for an equal key, so order and duplicates survive.
            value->object.push_back({std::move(key), std::move(member)});
            skipSpace();
            if (at_ >= text_.size()) return fail("unterminated object");
            if (text_[at_] == '}') {
                ++at_;
                return true;
            }
            if (text_[at_++] != ',') return fail("expected ',' or '}'");
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    std::string error_;
};

}  // namespace

// The text is only viewed while parsing and the result holds its own strings. error may be null,
// and it is left untouched on success.
std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
    Parser parser(text);
    JsonValue value;
    if (!parser.document(&value)) {
        if (error) *error = parser.error();
        return std::nullopt;
    }
    return value;
}

}  // namespace host
