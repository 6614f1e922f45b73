#pragma once
// Readable, unique test-case names for table rows: letters and digits stay,
// every other character is spelled out ("-1.5" becomes "minus1point5").

#include <cstdio>
#include <string>
#include <string_view>

namespace controller_test {

inline std::string caseName(std::u16string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    for (char16_t unit : text) {
        if ((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')) {
            name += static_cast<char>(unit);
            continue;
        }
        switch (unit) {
            case u'-': name += "minus"; break;
            case u'+': name += "plus"; break;
            case u'.': name += "point"; break;
            case u',': name += "comma"; break;
            case u' ': name += "space"; break;
            case u'_': name += "_"; break;
            default: {
                char hex[16];
                std::snprintf(hex, sizeof hex, "u%04X", static_cast<unsigned>(unit));
                name += hex;
            }
        }
    }
    return name;
}

inline std::string caseName(std::string_view text) { return caseName(std::u16string(text.begin(), text.end())); }

// A double as a name part, with all the digits that tell it apart.
inline std::string caseName(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return caseName(std::string_view(text));
}

}  // namespace controller_test
