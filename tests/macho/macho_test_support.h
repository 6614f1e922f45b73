#pragma once
// Files and tools the Mach-O loader's tests share: the fixture bundles built
// with the macOS toolchain, the shipped macOS bundle, scratch directories and
// llvm-objdump as an independent reader of the same tables.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace macho_test {

// The fixture built from fixture.c; empty when the macOS toolchain is missing.
std::string fixturePath();
// The same fixture with an import that nothing provides.
std::string missingImportFixturePath();
// The shipped macOS bundle directory (emberdrive.vst3), and the test build
// of the module with its extra exports.
std::string macosBundlePath();
std::string macosProbeBundlePath();
// llvm-objdump, or empty.
std::string objdumpPath();

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh directory, removed with the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One row of llvm-objdump's rebase, bind, lazy bind or weak bind table.
struct DumpedFixup {
    std::string segment;
    uint64_t address = 0;  // the link-time address
    std::string
        library;  // objdump's short name: "libSystem", "flat-namespace", ...; empty for rebases and weak binds
    std::string symbol;  // empty for rebases
    int64_t addend = 0;
    bool operator==(const DumpedFixup&) const = default;
};

struct Dump {
    std::vector<DumpedFixup> rebases, binds, lazyBinds, weakBinds;
    std::vector<std::pair<std::string, uint64_t>> exports;  // name, address from the header
};

// Runs llvm-objdump on `path` and reads its tables.
Dump objdump(const std::string& path);

}  // namespace macho_test
