#pragma once
// A small reader of XML property lists, enough to read a bundle's
// Info.plist as a host does, independently of the code that writes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct PlistEntry;

class PlistValue {
public:
    enum class Kind { string, integer, real, boolean, date, data, array, dict };

    Kind kind = Kind::string;
    std::string string;  // string, date, and data's base64 text
    int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<PlistValue> array;
    std::vector<PlistEntry> dict;  // in file order

    // The entry `key` of a dict, or null.
    const PlistValue* find(std::string_view key) const;
    // The string under `key`, or null when it is missing or not a string.
    const std::string* findString(std::string_view key) const;
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

// Parses a whole document (<plist> around one value); null with a message
// naming the byte offset on malformed input.
std::optional<PlistValue> parsePlist(std::string_view text, std::string* error);

}  // namespace host
