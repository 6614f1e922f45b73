// Writes the bundle's two Turtle files, manifest.ttl and emberdrive.ttl,
// from the parameter table and the port layout the module itself is built
// with, so that no name, range or default exists twice. Run by the build:
//   emberdrive_lv2_turtle <bundle folder>

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/product.h"
#include "lv2/ports.h"
#include "params/parameters.h"

namespace {

// A Turtle decimal (a point, no exponent) that reads back as the same
// double: the shortest such digits, as std::to_chars chooses them.
std::string decimal(double value) {
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    std::string text(digits, written.ptr);
    // Whole numbers come out of to_chars without a point: 1.0 gives "1", which Turtle would read
    // as an integer, so it becomes "1.0". 0.5 stays as it is.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// The parameter titles are ASCII: their UTF-16 units are the characters.
std::string title(const ParameterInfo& info) {
    std::string text;
    for (const char16* unit = info.title; *unit; ++unit) text += static_cast<char>(*unit);
    return text;
}

// LV2 symbols are C identifiers; the titles' lower case ones are.
std::string symbol(const std::string& name) {
    std::string text;
    // Only A to Z change. A space or punctuation mark in a title would pass through and make the
    // symbol invalid.
    for (char c : name) text += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Searches parameterInfoToDataIndex backwards: the table leads from info order to data order,
// while the ports are written in data order and need the title from the info record.
const ParameterInfo& infoOfData(int32_t data) {
    for (int32_t i = 0; i < kParameterCount; ++i)
        if (parameterInfoToDataIndex[i] == static_cast<uint64_t>(data)) return parameterInfo[i];
    // Ends the whole program rather than writing a port without a name. It happens while the text
    // is still being built, so emberdrive.ttl has not been opened yet.
    std::fprintf(stderr, "emberdrive_lv2_turtle: no parameter at data position %d\n", data);
    std::exit(1);
}

// Prefixes hold only within one Turtle file, so both texts include this line.
const char* const lv2Prefix = "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n";

// The entry a host reads first, to learn which binary holds the plug-in and where its full
// description is. Both file names are relative to the manifest, so they must match the names in
// the bundle folder; the second is the one main writes.
std::string manifest() {
    std::ostringstream out;
    out << lv2Prefix << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
        << "<" EMBERDRIVE_LV2_URI ">\n"
        << "    a lv2:Plugin ;\n"
        << "    lv2:binary <emberdrive.so> ;\n"
        << "    rdfs:seeAlso <emberdrive.ttl> .\n";
    return out.str();
}

// Writes only the inside of a port's node; plugin() writes the brackets around it. Turtle allows
// the last semicolon before a closing bracket.
void audioPort(std::ostream& out, uint32_t index, const char* direction, const char* symbolText, const char* name) {
    out << "        a lv2:AudioPort , lv2:" << direction << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbolText << "\" ;\n"
        << "        lv2:name \"" << name << "\" ;\n";
}

// Builds one statement about the plug-in, with the ports as a comma-separated list of bracketed
// nodes. The header opens the first bracket, each further port begins by closing the one before
// it, and the end closes the last, so a port added here must keep that pattern.
std::string plugin() {
    std::ostringstream out;
    out << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
        << "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
        << lv2Prefix << "\n"
        << "<" EMBERDRIVE_LV2_URI ">\n"
        << "    a lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n"
        << "    doap:name \"" EMBERDRIVE_PRODUCT_NAME "\" ;\n"
        << "    doap:homepage <" EMBERDRIVE_VENDOR_URL "> ;\n"
        << "    doap:license <" EMBERDRIVE_LICENSE_URL "> ;\n"
        << "    lv2:minorVersion " << EMBERDRIVE_LV2_MINOR_VERSION << " ;\n"
        << "    lv2:microVersion " << EMBERDRIVE_LV2_MICRO_VERSION << " ;\n"
        << "    doap:maintainer [\n"
        << "        foaf:name \"" EMBERDRIVE_VENDOR "\" ;\n"
        << "        foaf:homepage <" EMBERDRIVE_VENDOR_URL "> ;\n"
        << "        foaf:mbox <mailto:" EMBERDRIVE_VENDOR_EMAIL ">\n"
        << "    ] ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:port [\n";
    audioPort(out, kLv2PortInput, "InputPort", "in", "Input");
    out << "    ] , [\n";
    audioPort(out, kLv2PortOutput, "OutputPort", "out", "Output");
    // Data position j also indexes the controls array that takeControls reads, so this order must
    // stay the same as the module's, or a host would move the wrong parameter.
    for (int32_t j = 0; j < kParameterCount; ++j) {
        const ParameterData& data = parameterInData[j];
        const std::string name = title(infoOfData(j));
        out << "    ] , [\n"
            << "        a lv2:InputPort , lv2:ControlPort ;\n"
            << "        lv2:index " << kLv2PortFirstControl + static_cast<uint32_t>(j) << " ;\n"
            << "        lv2:symbol \"" << symbol(name) << "\" ;\n"
            << "        lv2:name \"" << name << "\" ;\n"
            << "        lv2:default " << decimal(data.defaultValue) << " ;\n"
            << "        lv2:minimum " << decimal(data.min) << " ;\n"
            << "        lv2:maximum " << decimal(data.max) << " ;\n";
    }
    out << "    ] .\n";
    return out.str();
}

// Replaces the file if it exists but creates no folder. Binary mode keeps the line ends as written
// on every platform.
bool write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a failure such as a full disk may show only now; the stream
    // is therefore tested after it.
    file.close();
    if (!file) std::fprintf(stderr, "emberdrive_lv2_turtle: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: emberdrive_lv2_turtle <bundle folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The manifest goes first, and if it fails the second text is neither built nor written. Exit
    // codes are 0 for both files written, 1 for a failure and 2 for wrong usage.
    return write(folder + "/manifest.ttl", manifest()) && write(folder + "/emberdrive.ttl", plugin()) ? 0 : 1;
}
