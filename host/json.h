#pragma once
// A small JSON reader, enough to check moduleinfo.json and golden files
// independently of the code that writes them. Objects keep their keys in
// file order, duplicates included, so a check can see both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct JsonMember;

class JsonValue {
public:
    enum class Kind { null, boolean, number, string, array, object };

    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> array;
    std::vector<JsonMember> object;

    // The member named `key`, or null when there is none (or this is no object).
    const JsonValue* find(std::string_view key) const;
    std::vector<std::string> keys() const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// Parses a whole document; null with a message naming the byte offset on
// malformed input.
std::optional<JsonValue> parseJson(std::string_view text, std::string* error);

}  // namespace host
