/*
 * Reads files through a stream buffer and builds shell words by character.
 */
#include "tests/support/files.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // A file that did not open yields no characters, so the result stays empty.
    text << in.rdbuf();
    return text.str();
}

std::string shellQuoted(const std::string& word) {
    std::string quoted = "'";
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // reopens: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace test_support
