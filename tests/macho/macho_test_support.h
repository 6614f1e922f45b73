#pragma once
// Files and tools the Mach-O loader's tests share: the fixture bundles built
// with the macOS toolchain and llvm-objdump as an independent reader of the
// same tables. The macOS bundles are where tests/support says.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace macho_test {

// The fixture built from fixture.c; empty when the macOS toolchain is missing.
std::string fixturePath();
// The same fixture with an import that nothing provides.
std::string missingImportFixturePath();
// The Mach-O binary inside a macOS bundle folder.
std::string bundleBinary(const std::string& bundle, const std::string& executable = "emberdrive");
// llvm-objdump, or empty.
std::string objdumpPath();

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The image for processor `cpuType` in `file`: its slice of a universal file,
// or the file itself. Throws when there is none.
std::vector<uint8_t> sliceOf(const std::vector<uint8_t>& file, uint32_t cpuType);
// The image this process runs from the file at `path`.
std::vector<uint8_t> processImage(const std::string& path);
// The 32-bit big-endian word at `at` (code signatures and universal headers).
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at);
// The load commands of a Mach-O image, as (command, offset) pairs.
std::vector<std::pair<uint32_t, size_t>> loadCommands(const std::vector<uint8_t>& image);
// Checks, as gtest failures, that `file` is a universal file of exactly two
// slices, one for every x86-64 processor and one for every arm64 one (not
// arm64e).
void expectUniversalX86_64AndArm64(const std::vector<uint8_t>& file);
// Checks, as gtest failures, that the arm64 image carries the linker's ad
// hoc signature for `identifier`, with the hash of every page before it.
void expectLinkerAdHocSignature(const std::vector<uint8_t>& image, const std::string& identifier);

// LLVM's name of an architecture ("x86_64", "arm64"), as its tools take it.
std::string llvmArchitecture(uint32_t cpuType);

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

// Runs llvm-objdump on the slice of `path` for processor `cpuType` and reads its tables.
Dump objdump(const std::string& path, uint32_t cpuType);

}  // namespace macho_test
