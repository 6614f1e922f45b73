/*
 * Reads a plug-in factory's records into plain descriptions and writes those as JSON.
 * describeModule chooses one record form for the whole factory, then has describeClass fill a
 * description for each class index. The copy templates and the text overloads let the same code
 * serve narrow and UTF-16 records. moduleInfoJson works from the finished descriptions alone, so
 * it needs no factory, and it emits its keys in a fixed order.
 */
#include "host/module_info.h"

#include <cstring>
#include <filesystem>

#include "host/result.h"
#include "host/text.h"

namespace host {

// A record field as text, whichever encoding the record form uses.
template <size_t N> static std::string text(const char (&field)[N]) { return fieldText(field); }
// The element type of the array selects the overload, so the copy templates below can call text
// without knowing the record's encoding.
template <size_t N> static std::string text(const char16 (&field)[N]) { return utf8(field); }

// The fields every record form has, then those of PClassInfo2 and PClassInfoW.
template <typename Info> static void copyBasics(const Info& info, ClassDescription* out) {
    std::memcpy(out->cid.bytes, info.cid, 16);
    out->cardinality = info.cardinality;
    out->category = text(info.category);
    out->name = text(info.name);
}

// PClassInfo lacks the fields added here, so it goes through copyBasics alone and its description
// keeps zero flags and empty strings for them.
template <typename Info> static void copyDetails(const Info& info, ClassDescription* out) {
    copyBasics(info, out);
    out->classFlags = info.classFlags;
    out->subCategories = text(info.subCategories);
    out->vendor = text(info.vendor);
    out->version = text(info.version);
    out->sdkVersion = text(info.sdkVersion);
}

// A refusal is final: when a factory offers level 3 but refuses a class there, the poorer forms
// are not tried. The description is filled only after kResultOk, so a refused record is never
// copied.
static bool describeClass(const PluginFactory& factory, int32_t index, int level, ClassDescription* out,
                          std::string* error) {
    tresult result = kResultOk;
    if (level == 3) {
        // Zeroing the record first means that a field the factory leaves unwritten reads as empty
        // text or 0 instead of stack leftovers.
        PClassInfoW info{};
        result = factory.getClassInfoUnicode(index, &info);
        if (result == kResultOk) copyDetails(info, out);
    } else if (level == 2) {
        PClassInfo2 info{};
        result = factory.getClassInfo2(index, &info);
        if (result == kResultOk) copyDetails(info, out);
    } else {
        PClassInfo info{};
        result = factory.getClassInfo(index, &info);
        if (result == kResultOk) copyBasics(info, out);
    }
    if (result != kResultOk && error)
        *error = "the factory refuses to describe class " + std::to_string(index) + " (" + resultName(result) + ")";
    return result == kResultOk;
}

bool describeModule(const PluginFactory& factory, const std::string& name, ModuleDescription* module,
                    std::string* error) {
    PFactoryInfo info{};
    const tresult result = factory.getFactoryInfo(&info);
    if (result != kResultOk) {
        if (error) *error = "the factory refuses getFactoryInfo (" + resultName(result) + ")";
        return false;
    }
    module->name = name;
    module->factory = {fieldText(info.vendor), fieldText(info.url), fieldText(info.email), info.flags};
    const int level = factory.hasFactory3() ? 3 : factory.hasFactory2() ? 2 : 1;
    const int32_t count = factory.countClasses();
    // Clearing lets a caller reuse the same description. If a class is refused part-way, the
    // classes before it stay in the list, so the contents are complete only when the answer is
    // true.
    module->classes.clear();
    for (int32_t i = 0; i < count; ++i) {
        ClassDescription description;
        if (!describeClass(factory, i, level, &description, error)) return false;
        module->classes.push_back(description);
    }
    // front() on an empty vector is undefined, hence the test. The version is also empty when the
    // first class came from a plain PClassInfo.
    module->version = module->classes.empty() ? std::string() : module->classes.front().version;
    return true;
}

// For "Fx|Distortion" the first bar is at 2, giving "Fx" and start 3; no further bar is found, so
// end is 13, and start 14 ends the loop. Two bars in a row yield an empty entry between them,
// while a single trailing bar adds none.
std::vector<std::string> splitSubCategories(const std::string& subCategories) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < subCategories.size()) {
        const size_t bar = subCategories.find('|', start);
        const size_t end = bar == std::string::npos ? subCategories.size() : bar;
        parts.push_back(subCategories.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string bundleModuleName(const std::string& bundlePath) {
    std::filesystem::path path = std::filesystem::path(bundlePath).lexically_normal();
    // A trailing separator leaves the filename empty: "a/b.vst3/" needs its parent path,
    // "a/b.vst3", to yield a name.
    if (path.filename().empty()) path = path.parent_path();
    std::string name = path.filename().string();
    // The size test keeps the subtraction from wrapping and leaves a name that is just ".vst3"
    // whole. The comparison is case-sensitive, so "b.VST3" keeps its ending.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0) name.resize(name.size() - 5);
    return name;
}

static std::string quoted(const std::string& text) { return "\"" + jsonEscaped(text) + "\""; }
static const char* boolean(bool value) { return value ? "true" : "false"; }

std::string moduleInfoJson(const ModuleDescription& module) {
    const int32_t flags = module.factory.flags;
    std::string out;
    out += "{\n";
    out += "  \"Name\": " + quoted(module.name) + ",\n";
    out += "  \"Version\": " + quoted(module.version) + ",\n";
    out += "  \"Factory Info\": {\n";
    out += "    \"Vendor\": " + quoted(module.factory.vendor) + ",\n";
    out += "    \"URL\": " + quoted(module.factory.url) + ",\n";
    out += "    \"E-Mail\": " + quoted(module.factory.email) + ",\n";
    out += "    \"Flags\": {\n";
    // The left operand has to be a std::string here, because boolean returns a char pointer and
    // two such pointers cannot be added.
    out += std::string("      \"Unicode\": ") + boolean(flags & kFactoryUnicode) + ",\n";
    out += std::string("      \"Classes Discardable\": ") + boolean(flags & kFactoryClassesDiscardable) + ",\n";
    out += std::string("      \"Component Non Discardable\": ") + boolean(flags & kFactoryComponentNonDiscardable) + "\n";
    out += "    }\n";
    out += "  },\n";
    out += "  \"Compatibility\": [],\n";
    out += "  \"Classes\": [";
    for (size_t i = 0; i < module.classes.size(); ++i) {
        const ClassDescription& c = module.classes[i];
        // The comma goes before each class after the first, since JSON allows none after the last.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n";
        out += "      \"CID\": " + quoted(identifierHex(c.cid)) + ",\n";
        out += "      \"Category\": " + quoted(c.category) + ",\n";
        out += "      \"Name\": " + quoted(c.name) + ",\n";
        out += "      \"Vendor\": " + quoted(c.vendor) + ",\n";
        out += "      \"Version\": " + quoted(c.version) + ",\n";
        out += "      \"SDKVersion\": " + quoted(c.sdkVersion) + ",\n";
        out += "      \"Sub Categories\": [";
        const std::vector<std::string> parts = splitSubCategories(c.subCategories);
        for (size_t k = 0; k < parts.size(); ++k) out += (k == 0 ? "" : ", ") + quoted(parts[k]);
        out += "],\n";
        out += "      \"Class Flags\": " + std::to_string(c.classFlags) + ",\n";
        out += "      \"Cardinality\": " + std::to_string(c.cardinality) + "\n";
        out += "    }";
    }
    // With no classes the bracket closes on the line that opened it, giving "Classes": [].
    out += module.classes.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    return out;
}

}  // namespace host
