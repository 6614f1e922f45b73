#include "macho_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <stdexcept>

#include "host/macho/macho_format.h"
#include "host/macho/universal.h"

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

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> sliceOf(const std::vector<uint8_t>& file, uint32_t cpuType) {
    std::span<const uint8_t> image;
    std::string error;
    if (!host::macho::selectSlice(file, cpuType, image, error)) throw std::runtime_error(error);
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

std::vector<std::string> words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

uint64_t number(const std::string& text) { return std::stoull(text, nullptr, 0); }

std::string run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error(command + " failed");
    return output;
}

}  // namespace

Dump objdump(const std::string& path, uint32_t cpuType) {
    const std::string output = run("'" + objdumpPath() + "' --macho --arch=" + llvmArchitecture(cpuType) +
                                   " --rebase --bind --lazy-bind --weak-bind --exports-trie '" + path + "'");
    Dump dump;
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
