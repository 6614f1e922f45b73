#pragma once
// The layout of describe's report, shared by every format's describe: keys
// and values in columns, indented by level.

#include <cstdio>
#include <string>

#include "host/text.h"

inline void line(int indent, const std::string& key, const std::string& value) {
    std::printf("%*s%-24s %s\n", indent * 2, "", key.c_str(), value.c_str());
}

inline void heading(int indent, const std::string& title) { std::printf("%*s%s\n", indent * 2, "", title.c_str()); }

inline std::string quoted(const std::string& text) { return "\"" + host::jsonEscaped(text) + "\""; }

// Enough digits to read back as the same double.
inline std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
