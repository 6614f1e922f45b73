/*
 * Turns a directory of text files into the list of cases that tests replay. loadCases drives the
 * work: it reads cases.txt line by line, fills one current case keyword by keyword, and stores it
 * at 'end' once the checks pass. Values that must survive exactly are written as hex bit patterns,
 * so parsing is a digit check and a bit cast, with no decimal rounding. Malformed text throws with
 * file and line, so loading stops at the first fault. plainFromNormalized stands apart and needs
 * no files.
 */
#include "golden.h"

#include <bit>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace golden {

namespace {

struct Range {
    double min, max;
};
// Indexed by data index, so the order has to agree with parseDataIndex: entry 0 for gain, entry 1
// for bias.
constexpr Range parameterRanges[] = {{0.1, 10.0}, {-2.5, 2.5}};

[[noreturn]] void fail(const std::string& file, size_t line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

// Lines without comments (after '#'), trailing carriage return or outer
// blanks, so files checked out with Windows line endings read the same.
std::string cleanLine(std::string line) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// The length test refuses short forms: a float needs exactly 8 digits, a double 16. For an
// unsigned type from_chars takes no sign or 0x prefix and stops at the first bad character, so the
// ptr test is what rejects "0000000g", where seven digits parse well.
template <typename Unsigned>
bool parseHex(const std::string& text, Unsigned& value) {
    if (text.size() != 2 * sizeof(Unsigned)) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, 16);
    return error == std::errc{} && ptr == end;
}

std::ifstream openFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error(path + ": cannot open");
    return file;
}

// Reads the first `count` samples; with `exact`, the file must hold no more.
std::vector<float> readSamples(const std::string& path, size_t count, bool exact) {
    std::ifstream file = openFile(path);
    std::vector<float> samples;
    samples.reserve(count);
    std::string line;
    size_t lineNumber = 0;
    // The size is tested before getline, so no line past `count` is consumed here and the exact
    // check below starts on the next one. A blank or comment-only line among the samples is an
    // error, since it cleans to an empty string.
    while (samples.size() < count && std::getline(file, line)) {
        ++lineNumber;
        line = cleanLine(line);
        uint32_t bits;
        if (!parseHex(line, bits)) fail(path, lineNumber, "expected 8 hex digits");
        samples.push_back(std::bit_cast<float>(bits));
    }
    if (samples.size() < count) {
        fail(path, lineNumber,
             "holds " + std::to_string(samples.size()) + " samples, " + std::to_string(count) +
                 " needed");
    }
    if (exact) {
        while (std::getline(file, line)) {
            ++lineNumber;
            if (!cleanLine(line).empty()) fail(path, lineNumber, "more samples than the input");
        }
    }
    return samples;
}

double parseNormalized(const std::string& file, size_t line, const std::string& text) {
    uint64_t bits;
    if (!parseHex(text, bits)) fail(file, line, "expected a double as 16 hex digits");
    return std::bit_cast<double>(bits);
}

uint32_t parseDataIndex(const std::string& file, size_t line, const std::string& name) {
    if (name == "gain") return 0;
    if (name == "bias") return 1;
    fail(file, line, "unknown parameter '" + name + "'");
}

}  // namespace

std::vector<float> Case::expected(CoefficientSet set) const {
    return set == CoefficientSet::macos ? expectedMacos : expectedCommon;
}

const char* coefficientSetName(CoefficientSet set) {
    return set == CoefficientSet::macos ? "macos" : "common";
}

float plainFromNormalized(uint32_t dataIndex, double normalized) {
    if (dataIndex >= std::size(parameterRanges)) {
        throw std::out_of_range("no parameter with data index " + std::to_string(dataIndex));
    }
    const Range range = parameterRanges[dataIndex];
    // Kept apart so no build of this reader fuses the two operations.
    volatile double product = normalized * (range.max - range.min);
    // Gain at 0.5 gives 0.5 * 9.9 + 0.1 = 5.05; bias at 0.25 gives 0.25 * 5 - 2.5 = -1.25.
    double plain = product + range.min;
    // Both comparisons are false for NaN, so it falls through unclamped, while an infinite input
    // ends at a limit.
    if (plain < range.min) {
        plain = range.min;
    } else if (plain > range.max) {
        plain = range.max;
    }
    return static_cast<float>(plain);
}

// cases.txt: one block per case,
//   case NAME / sampleRate HZ / gain HEX16 / bias HEX16 / input FILE COUNT /
//   change SAMPLE gain|bias HEX16 (any number, sorted) / end
// and the expected output in NAME.common.txt and NAME.macos.txt.
std::vector<Case> loadCases(const std::string& directory) {
    const std::string manifest = directory + "/cases.txt";
    std::ifstream file = openFile(manifest);
    std::vector<Case> cases;
    Case current;
    bool inCase = false;
    bool hasRate = false, hasGain = false, hasBias = false, hasInput = false;
    std::string line;
    size_t lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        std::istringstream words(cleanLine(line));
        std::string keyword;
        // Blank and comment lines yield no keyword; they are already counted, so reported line
        // numbers match the file.
        if (!(words >> keyword)) continue;
        if (keyword == "case") {
            if (inCase) fail(manifest, lineNumber, "'case' before 'end'");
            // Starts from a fresh case, because the previous one was moved from at 'end', and
            // clears the flags so nothing carries over.
            current = Case{};
            hasRate = hasGain = hasBias = hasInput = false;
            if (!(words >> current.name)) fail(manifest, lineNumber, "case without a name");
            inCase = true;
        } else if (!inCase) {
            fail(manifest, lineNumber, "'" + keyword + "' outside a case");
        } else if (keyword == "sampleRate") {
            if (!(words >> current.sampleRate) || !(current.sampleRate > 0)) {
                fail(manifest, lineNumber, "bad sample rate");
            }
            hasRate = true;
        } else if (keyword == "gain" || keyword == "bias") {
            std::string hex;
            // A missing value leaves hex empty, which parseNormalized refuses by its length, so
            // this read needs no check of its own.
            words >> hex;
            (keyword == "gain" ? current.gainNormalized : current.biasNormalized) =
                parseNormalized(manifest, lineNumber, hex);
            (keyword == "gain" ? hasGain : hasBias) = true;
        } else if (keyword == "input") {
            std::string signal;
            size_t count = 0;
            if (!(words >> signal >> count) || count == 0) {
                fail(manifest, lineNumber, "expected 'input FILE COUNT'");
            }
            // Not exact: the signal file may be longer than the case uses, and only its first
            // `count` samples are taken.
            current.input = readSamples(directory + "/" + signal, count, false);
            hasInput = true;
        } else if (keyword == "change") {
            Change change{};
            std::string parameter, hex;
            if (!(words >> change.sample >> parameter >> hex)) {
                fail(manifest, lineNumber, "expected 'change SAMPLE PARAMETER HEX16'");
            }
            change.dataIndex = parseDataIndex(manifest, lineNumber, parameter);
            change.normalized = parseNormalized(manifest, lineNumber, hex);
            // Equal positions pass, so several changes may share a sample and keep their file
            // order.
            if (!current.changes.empty() && change.sample < current.changes.back().sample) {
                fail(manifest, lineNumber, "changes out of order");
            }
            current.changes.push_back(change);
        } else if (keyword == "end") {
            // Keywords may come in any order within the block, so completeness is judged only
            // here. Changes are optional.
            if (!(hasRate && hasGain && hasBias && hasInput)) {
                fail(manifest, lineNumber, "case '" + current.name + "' is incomplete");
            }
            // Checked at 'end' because the input line may follow the changes. Positions count from
            // 0, so with 2 input samples the last valid one is 1.
            for (const Change& change : current.changes) {
                if (change.sample >= current.input.size()) {
                    fail(manifest, lineNumber, "change past the end of the input");
                }
            }
            const std::string stem = directory + "/" + current.name;
            current.expectedCommon = readSamples(stem + ".common.txt", current.input.size(), true);
            current.expectedMacos = readSamples(stem + ".macos.txt", current.input.size(), true);
            cases.push_back(std::move(current));
            inCase = false;
        } else {
            fail(manifest, lineNumber, "unknown keyword '" + keyword + "'");
        }
    }
    if (inCase) fail(manifest, lineNumber, "last case has no 'end'");
    if (cases.empty()) fail(manifest, lineNumber, "no cases");
    return cases;
}

}  // namespace golden
