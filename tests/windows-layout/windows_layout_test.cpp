// The files of the Windows build, read on Linux: the bundle layout, and the
// DLL's headers, export table and import table as MinGW's objdump prints
// them. Skips when there is no Windows build beside this one.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

// An empty variable counts as unset and gives the compiled-in folder.
fs::path windowsBuild() {
    const char* overridden = std::getenv("EMBERDRIVE_WINDOWS_BUILD");
    return overridden && *overridden ? overridden : EMBERDRIVE_WINDOWS_BUILD;
}

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What `objdump -p` says about a PE file, as far as these tests look.
struct PeFacts {
    std::string format;                                  // "pei-x86-64"
    bool dll = false;                                    // the DLL flag of the file header
    unsigned long entryPoint = 0;                        // AddressOfEntryPoint (an RVA)
    std::string exportName;                              // the export directory's name
    std::map<std::string, unsigned long> exports;        // exported name -> RVA
    std::set<std::string> imports;                       // imported DLL names, lower case
};

// Goes through the text once, line by line, tracking the section it is in, because some patterns
// are only meaningful under their own heading. Addresses and names come from separate tables and
// are joined by index at the end. A fact that is not found keeps its default.
PeFacts readPe(const std::string& objdumpOutput) {
    PeFacts facts;
    static const std::regex format(R"(file format (\S+))");
    static const std::regex entry(R"(^AddressOfEntryPoint\s+([0-9a-fA-F]+))");
    static const std::regex exportName(R"(^Name\s+[0-9a-fA-F]+\s+(\S+))");
    // Captures the index in the first brackets and the hexadecimal address: "[   0] +base[   1]
    // 1000 Export RVA" gives index 0 and 0x1000.
    static const std::regex address(R"(^\s*\[\s*(\d+)\]\s+\+base\[\s*\d+\]\s+([0-9a-fA-F]+)\s+Export RVA)");
    static const std::regex namePointer(R"(^\s*\[\s*(\d+)\]\s+(\S+)\s*$)");
    static const std::regex import(R"(^\s*DLL Name:\s+(\S+))");

    enum class Section { other, characteristics, exports, exportNames } section = Section::other;
    std::map<int, unsigned long> addresses;
    std::vector<std::pair<int, std::string>> names;
    std::istringstream lines(objdumpOutput);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        // Headings are matched at the start of the line. A blank line ends a section, except the
        // export tables, which have blank lines inside them and last until the name table's
        // heading.
        if (line.rfind("Characteristics", 0) == 0) section = Section::characteristics;
        else if (line.rfind("The Export Tables", 0) == 0) section = Section::exports;
        else if (line.rfind("[Ordinal/Name Pointer] Table", 0) == 0) section = Section::exportNames;
        else if (line.empty() && section != Section::exports) section = Section::other;

        if (std::regex_search(line, m, format)) facts.format = m[1];
        // The whole line must match, so other lines that mention a DLL do not set the flag.
        if (section == Section::characteristics && line == "\tDLL") facts.dll = true;
        if (std::regex_search(line, m, entry)) facts.entryPoint = std::stoul(m[1], nullptr, 16);
        if (section == Section::exports && std::regex_search(line, m, exportName)) facts.exportName = m[1];
        if (section == Section::exports && std::regex_search(line, m, address))
            addresses[std::stoi(m[1])] = std::stoul(m[2], nullptr, 16);
        if (section == Section::exportNames && std::regex_search(line, m, namePointer))
            names.emplace_back(std::stoi(m[1]), m[2]);
        if (std::regex_search(line, m, import)) facts.imports.insert(lowerCase(m[1]));
    }
    // With address 0x1000 at index 0 and the name "[   0] DllMain", exports["DllMain"] becomes
    // 0x1000. A name whose index has no address gets 0 and stays in the map, so the test of the
    // exported names still sees it.
    for (const auto& [index, name] : names) facts.exports[name] = addresses.count(index) ? addresses[index] : 0;
    return facts;
}

// Runs objdump -p on `file`; false with a message when objdump is missing or fails.
bool objdump(const fs::path& file, std::string* output, std::string* error) {
    const std::string tool = EMBERDRIVE_MINGW_OBJDUMP;
    // CMake's find_program leaves a value ending in NOTFOUND when it finds no such tool.
    if (tool.empty() || tool.find("NOTFOUND") != std::string::npos) {
        *error = "x86_64-w64-mingw32-objdump is not installed (Debian package binutils-mingw-w64-x86-64)";
        return false;
    }
    // The quotes keep paths with spaces whole, and 2>&1 brings objdump's own error messages into
    // the output, from where they reach the failure text.
    const std::string command = "'" + tool + "' -p '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *error = "cannot run " + command;
        return false;
    }
    char buffer[4096];
    // Reads to the end before pclose; closing the pipe early could kill objdump in the middle of a
    // write and make its status look like a failure.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, n);
    // This is a wait status, not a plain exit code, but 0 still means a normal exit with code 0. A
    // shell that cannot find the tool also gives a nonzero status.
    const int status = pclose(pipe);
    if (status != 0) {
        *error = command + " failed:\n" + *output;
        return false;
    }
    return true;
}

struct BundleCase {
    const char* name;
    const char* bundle;  // below the Windows build
    const char* dll;     // the module in Contents/x86_64-win, named as its bundle
    std::set<std::string> exports;
};

void PrintTo(const BundleCase& bundle, std::ostream* out) { *out << bundle.name; }

// The probe bundle has the same bundle and DLL names as the mono one, so it sits in a folder of
// its own; it differs in its three additional exports.
const BundleCase bundleCases[] = {
    {"module", "emberdrive.vst3", "emberdrive.vst3", {"DllMain", "GetPluginFactory"}},
    {"stereo", "emberdrive-stereo.vst3", "emberdrive-stereo.vst3", {"DllMain", "GetPluginFactory"}},
    {"probe", "probe/emberdrive.vst3", "emberdrive.vst3",
     {"DllMain", "GetPluginFactory", "emberdriveProbeBindir", "emberdriveProbeDatadir", "emberdriveProbeRefs"}},
};

// Runs each test once per row of bundleCases. SetUp builds the paths, for example
// probe/emberdrive.vst3/Contents/x86_64-win/emberdrive.vst3 below the build folder, and a skip
// there keeps the test body from running.
class WindowsBundle : public ::testing::TestWithParam<BundleCase> {
protected:
    void SetUp() override {
        bundle_ = windowsBuild() / GetParam().bundle;
        binary_ = bundle_ / "Contents" / "x86_64-win" / GetParam().dll;
        if (!fs::exists(binary_))
            GTEST_SKIP() << "no Windows build at " << binary_
                         << " (it is made when x86_64-w64-mingw32-g++ is installed)";
    }

    // The DLL's facts, or a fatal failure.
    PeFacts facts() {
        std::string output, error;
        if (!objdump(binary_, &output, &error)) {
            // The fatal macros cannot be used in a function that returns a value, so this records
            // the failure and the test goes on with empty facts.
            ADD_FAILURE() << error;
            return {};
        }
        return readPe(output);
    }

    fs::path bundle_, binary_;
};

TEST_P(WindowsBundle, BinaryFolderHoldsTheDllAloneWithResourcesBeside) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(binary_.parent_path()))
        files.push_back(entry.path().filename().string());
    // Comparing the whole list makes any additional file or subfolder fail the test as well as a
    // wrong name.
    EXPECT_EQ(files, std::vector<std::string>{GetParam().dll});
    EXPECT_TRUE(fs::is_regular_file(binary_));
    EXPECT_TRUE(fs::is_directory(bundle_ / "Contents" / "Resources"));
}

TEST_P(WindowsBundle, IsAnX86_64DllThatStartsAtDllMain) {
    const PeFacts pe = facts();
    EXPECT_EQ(pe.format, "pei-x86-64");
    EXPECT_TRUE(pe.dll);
    // Fatal, because at() below would throw if the name were missing.
    ASSERT_TRUE(pe.exports.count("DllMain"));
    // No C runtime start-up code runs before the module's own entry.
    EXPECT_EQ(pe.entryPoint, pe.exports.at("DllMain"));
    // Both values default to 0 when readPe finds nothing, so the comparison above could pass
    // without any facts; this check rules that out.
    EXPECT_NE(pe.entryPoint, 0u);
}

TEST_P(WindowsBundle, ExportsExactlyItsEntryPointsUnderTheBundleName) {
    const PeFacts pe = facts();
    EXPECT_EQ(pe.exportName, GetParam().dll);
    std::set<std::string> exported;
    for (const auto& [name, rva] : pe.exports) exported.insert(name);
    // Set equality fails on a missing export and on an additional one alike; the addresses play no
    // part.
    EXPECT_EQ(exported, GetParam().exports);
}

TEST_P(WindowsBundle, ImportsOnlyTheSystemLibraryAndTheCRuntime) {
    const PeFacts pe = facts();
    // The names are in lower case because readPe folds them: "KERNEL32.dll" arrives as
    // "kernel32.dll". The parentheses around the set keep the macro from splitting its arguments
    // at the comma inside the braces.
    EXPECT_EQ(pe.imports, (std::set<std::string>{"kernel32.dll", "msvcrt.dll"}));
}

// The row's name becomes the suffix of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bundles, WindowsBundle, ::testing::ValuesIn(bundleCases),
                         [](const ::testing::TestParamInfo<BundleCase>& info) { return info.param.name; });

}  // namespace
