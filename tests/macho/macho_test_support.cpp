/*
 * Reads and writes binaries whole, picks one processor's slice out of them and checks their
 * universal headers and ad hoc signatures with gtest. A second route runs llvm-objdump through a
 * shell pipe and parses its text into a Dump, so tests can compare tables against an independent
 * reader. Bad input is reported in two ways: helpers that return a value throw, while the expect
 * functions record gtest failures. An ASSERT inside an expect function leaves only that function,
 * so the calling test goes on after it.
 */
#include "macho_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <stdexcept>

#include "host/macho/macho_format.h"
#include "host/macho/universal.h"
#include "sha256.h"

namespace macho_test {

std::string fixturePath() { return EMBERDRIVE_MACHO_FIXTURE; }
std::string missingImportFixturePath() { return EMBERDRIVE_MACHO_MISSING_IMPORT_FIXTURE; }
std::string bundleBinary(const std::string& bundle, const std::string& executable) {
    return bundle + "/Contents/MacOS/" + executable;
}
std::string objdumpPath() { return EMBERDRIVE_LLVM_OBJDUMP; }

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The one check after the write also covers a failed open, because writing to a failed stream
// leaves it failed.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

void expectUniversalX86_64AndArm64(const std::vector<uint8_t>& file) {
    using namespace host::macho;
    ASSERT_GE(file.size(), sizeof(FatHeader) + 2 * sizeof(FatArch));
    uint32_t magic;
    std::memcpy(&magic, file.data(), sizeof magic);
    // Compared as this processor loads the bytes, unlike the count below, which goes through
    // bigEndian; kFatMagic has to be the constant in that loaded order.
    ASSERT_EQ(magic, kFatMagic);
    ASSERT_EQ(bigEndian(file, 4), 2u);
    std::vector<std::pair<uint32_t, uint32_t>> slices;
    for (size_t entry = sizeof(FatHeader); entry < sizeof(FatHeader) + 2 * sizeof(FatArch); entry += sizeof(FatArch))
        slices.emplace_back(bigEndian(file, entry + offsetof(FatArch, cpuType)),
                            bigEndian(file, entry + offsetof(FatArch, cpuSubtype)));
    // Sorting makes the order of the slices in the file irrelevant; x86-64 has the lower CPU type,
    // so it comes first in the expected list.
    std::sort(slices.begin(), slices.end());
    // Subtype 3 is every x86-64 processor, 0 every arm64 one (not arm64e).
    EXPECT_EQ(slices, (std::vector<std::pair<uint32_t, uint32_t>>{{kCpuTypeX86_64, 3}, {kCpuTypeArm64, 0}}));
}

uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value;
    // Taking the address of the word's last byte lets at() check the whole word: for at = 4 it
    // checks index 7, then steps back to 4. A word past the end throws std::out_of_range.
    std::memcpy(&value, &bytes.at(at + 3) - 3, sizeof value);
    // The swap is unconditional, so the result is right only on a little-endian host.
    return __builtin_bswap32(value);
}


// The load commands of a Mach-O image, as (command, offset) pairs.
std::vector<std::pair<uint32_t, size_t>> loadCommands(const std::vector<uint8_t>& image) {
    using namespace host::macho;
    MachHeader64 header;
    // The image must hold at least a whole header; callers pass a slice, not a universal file.
    std::memcpy(&header, image.data(), sizeof header);
    std::vector<std::pair<uint32_t, size_t>> commands;
    size_t at = sizeof header;
    for (uint32_t i = 0; i < header.commandCount; ++i) {
        LoadCommand command;
        std::memcpy(&command, &image.at(at), sizeof command);
        commands.emplace_back(command.command, at);
        // Each command states its full size, payload included, so this reaches the next one even
        // when its type is unknown here. Offsets count from the image's start, which lets callers
        // read fields with image.at(at + 8).
        at += command.size;
    }
    return commands;
}

// macOS runs arm64 code only when it is signed; the linker signs it ad hoc
// (no identity, only the hash of every page), and a strip afterwards must
// have signed it again. Every page hash is checked as the kernel would.
void expectLinkerAdHocSignature(const std::vector<uint8_t>& image, const std::string& identifier) {
    using namespace host::macho;
    // Zeroed so that an image without the command leaves dataSize at 0, which the first assertion
    // reports.
    LinkeditDataCommand signature{};
    for (auto [command, at] : loadCommands(image))
        if (command == kLcCodeSignature) std::memcpy(&signature, &image.at(at), sizeof signature);
    ASSERT_NE(signature.dataSize, 0u) << "no code signature";
    // Widened to 64 bits, since the sum of two 32-bit fields could wrap and pass the check.
    ASSERT_LE(uint64_t(signature.dataOffset) + signature.dataSize, image.size());

    // A SuperBlob (magic 0xfade0cc0) indexing its blobs; the code directory is 0xfade0c02.
    const size_t blob = signature.dataOffset;
    ASSERT_EQ(bigEndian(image, blob), 0xFADE0CC0u);
    size_t directory = 0;
    for (uint32_t i = 0; i < bigEndian(image, blob + 8); ++i) {
        // Index entries are 8 bytes each and start at blob + 12; the offset is an entry's second
        // word, hence 16. It counts from the SuperBlob, not from the image.
        const size_t at = blob + bigEndian(image, blob + 16 + 8 * i);
        if (bigEndian(image, at) == 0xFADE0C02u) directory = at;
    }
    ASSERT_NE(directory, 0u) << "no code directory";
    // Offsets stored in the directory count from its own start, so hashOffset and identifierOffset
    // are added to it below.
    const uint32_t flags = bigEndian(image, directory + 12);
    const uint32_t hashOffset = bigEndian(image, directory + 16);
    const uint32_t identifierOffset = bigEndian(image, directory + 20);
    const uint32_t pageCount = bigEndian(image, directory + 28);
    const uint32_t codeLimit = bigEndian(image, directory + 32);
    const uint8_t hashSize = image.at(directory + 36), hashType = image.at(directory + 37);
    const uint8_t pageShift = image.at(directory + 39);
    EXPECT_EQ(flags & 0x2u, 0x2u) << "ad hoc";
    EXPECT_EQ(flags & 0x20000u, 0x20000u) << "signed by the linker";
    EXPECT_STREQ(reinterpret_cast<const char*>(&image.at(directory + identifierOffset)), identifier.c_str());
    // These three are fatal because the loop below hard-codes them: SHA-256, 32-byte hashes and
    // pages of 1 << 12 = 4096 bytes.
    ASSERT_EQ(hashType, 2) << "SHA-256";
    ASSERT_EQ(hashSize, 32);
    ASSERT_EQ(pageShift, 12);
    // Everything before the signature is covered, page by page.
    EXPECT_EQ(codeLimit, signature.dataOffset);
    // Rounds up to whole pages: a limit of 10000 gives 14095 / 4096 = 3.
    ASSERT_EQ(pageCount, (codeLimit + 4095) / 4096);
    for (uint32_t page = 0; page < pageCount; ++page) {
        // The last page ends at codeLimit and is hashed without padding; with a limit of 10000,
        // page 2 covers bytes 8192 to 9999.
        const size_t begin = size_t(page) * 4096, end = std::min<size_t>(begin + 4096, codeLimit);
        const auto hash = sha256(std::span(image).subspan(begin, end - begin));
        EXPECT_TRUE(std::equal(hash.begin(), hash.end(), image.begin() + ptrdiff_t(directory + hashOffset + 32 * page)))
            << "page " << page;
    }
}

std::vector<uint8_t> sliceOf(const std::vector<uint8_t>& file, uint32_t cpuType) {
    std::span<const uint8_t> image;
    std::string error;
    if (!host::macho::selectSlice(file, cpuType, image, error)) throw std::runtime_error(error);
    // Copied into a vector of its own, so the result outlives `file`; processImage passes a
    // temporary.
    return std::vector<uint8_t>(image.begin(), image.end());
}

std::vector<uint8_t> processImage(const std::string& path) {
    return sliceOf(readBytes(path), host::macho::kProcessCpuType);
}

std::string llvmArchitecture(uint32_t cpuType) {
    if (cpuType == host::macho::kCpuTypeX86_64) return "x86_64";
    if (cpuType == host::macho::kCpuTypeArm64) return "arm64";
    throw std::runtime_error("no LLVM name for CPU type " + std::to_string(cpuType));
}

namespace {

// Splits on runs of whitespace, so objdump's column padding disappears; a blank line gives an
// empty vector.
std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

// Base 0 takes the base from the prefix, so "0x1F" gives 31; text that is no number throws.
uint64_t number(const std::string& text) { return std::stoull(text, nullptr, 0); }

std::string run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    // Drains the pipe to its end before pclose, so the command never waits on a full pipe; only
    // its standard output is captured.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error(command + " failed");
    return output;
}

}  // namespace

Dump objdump(const std::string& path, uint32_t cpuType) {
    // The single quotes keep a path with spaces as one shell argument.
    const std::string output = run("'" + objdumpPath() + "' --macho --arch=" + llvmArchitecture(cpuType) +
                                   " --rebase --bind --lazy-bind --weak-bind --exports-trie '" + path + "'");
    Dump dump;
    // The table whose heading was read last; it decides how the columns of the following rows are
    // read.
    enum { none, exports, rebases, binds, lazyBinds, weakBinds } table = none;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line == "Exports trie:")
            table = exports;
        else if (line == "Rebase table:")
            table = rebases;
        else if (line == "Bind table:")
            table = binds;
        else if (line == "Lazy bind table:")
            table = lazyBinds;
        else if (line == "Weak bind table:")
            table = weakBinds;
        const std::vector<std::string> w = words(line);
        // Skips blank lines, column titles and headings, including those matched above. The empty
        // test must come first, as w[0] and line.back() need a non-empty line. Other rows go
        // through w.at(), so one with too few columns throws instead of yielding a half-filled
        // entry.
        if (w.empty() || w[0] == "segment" || line.back() == ':') continue;
        switch (table) {
        case none: break;
        case exports: dump.exports.emplace_back(w.at(1), number(w.at(0))); break;
        case rebases: dump.rebases.push_back({w.at(0), number(w.at(2)), "", "", 0}); break;
        // segment section address type addend dylib symbol [(weak_import)]
        case binds: dump.binds.push_back({w.at(0), number(w.at(2)), w.at(5), w.at(6), std::stoll(w.at(4))}); break;
        // segment section address dylib symbol
        case lazyBinds: dump.lazyBinds.push_back({w.at(0), number(w.at(2)), w.at(3), w.at(4), 0}); break;
        // segment section address type addend symbol; "strong <symbol>" marks a non-weak definition
        case weakBinds:
            if (w[0] != "strong")
                dump.weakBinds.push_back({w.at(0), number(w.at(2)), "", w.at(5), std::stoll(w.at(4))});
            break;
        }
    }
    return dump;
}

}  // namespace macho_test
