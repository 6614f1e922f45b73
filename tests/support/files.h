#pragma once
// Reading a file whole, and quoting a word for the POSIX shell, for the
// tests that run the tools.

#include <filesystem>
#include <string>

namespace test_support {

// Everything in `file`, byte for byte; empty when it cannot be read.
std::string fileContents(const std::filesystem::path& file);

// `word` in single quotes, as one word of a sh command line.
std::string shellQuoted(const std::string& word);

}  // namespace test_support
