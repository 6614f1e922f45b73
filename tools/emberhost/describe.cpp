// emberhost describe: everything a host learns from a module before it
// processes audio. For a VST3 bundle (here): the factory, each class in both
// detailed record forms, and, from the objects themselves, the buses and the
// parameters. Other formats are described in describe_<format>.cpp.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "host/audio_processor.h"
#include "host/component.h"
#include "host/edit_controller.h"
#include "host/factory.h"
#include "host/host_application.h"
#include "host/loader.h"
#include "host/module.h"
#include "host/result.h"
#include "host/text.h"
#include "tools/emberhost/commands.h"
#include "tools/emberhost/describe_text.h"
#include "tools/emberhost/formats.h"

namespace {

// Instantiates the classes of a VST3 module as a host would and prints what they report as
// indented key and value lines. describeCommand picks the format by path; for VST3, describeVst3
// loads the module, prints the factory and goes through the classes by index. describeClass prints
// a class's records and lets its category decide whether a component is opened for its buses or a
// controller for its parameters. A plug-in call that fails is printed as its result name where its
// values would stand, and the walk goes on, so such a refusal leaves the exit code alone.
std::string hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// A flag word with the names of the bits that are set.
template <size_t N>
std::string flags(uint32_t value, const std::pair<uint32_t, const char*> (&names)[N]) {
    // The whole word comes first in hex, so bits without a name still show. With the factory's
    // table, 0x11 gives "0x00000011 (classes discardable, unicode)", while 4 matches no entry and
    // gives "0x00000004" with no brackets.
    std::string out = hex32(value);
    std::string known;
    for (const auto& [bit, name] : names)
        if (value & bit) known += (known.empty() ? "" : ", ") + std::string(name);
    return known.empty() ? out : out + " (" + known + ")";
}

// A refused getFactoryInfo costs only the vendor, url, email and flags lines. The interface and
// class count lines come from other calls and are printed either way.
void describeFactory(const host::PluginFactory& factory) {
    heading(0, "factory");
    PFactoryInfo info{};
    const tresult result = factory.getFactoryInfo(&info);
    if (result != kResultOk) {
        line(1, "getFactoryInfo", host::resultName(result));
    } else {
        line(1, "vendor", quoted(host::fieldText(info.vendor)));
        line(1, "url", quoted(host::fieldText(info.url)));
        line(1, "email", quoted(host::fieldText(info.email)));
        static const std::pair<uint32_t, const char*> names[] = {
            {1, "classes discardable"}, {2, "license check"}, {8, "component non discardable"}, {16, "unicode"}};
        line(1, "flags", flags(static_cast<uint32_t>(info.flags), names));
    }
    line(1, "IPluginFactory2", factory.hasFactory2() ? "yes" : "no");
    line(1, "IPluginFactory3", factory.hasFactory3() ? "yes" : "no");
    line(1, "classes", std::to_string(factory.countClasses()));
}

void describeClassInfo2(const PClassInfo2& info) {
    heading(1, "PClassInfo2");
    line(2, "cid", host::identifierHex(info.cid));
    line(2, "cardinality", std::to_string(info.cardinality));
    line(2, "category", quoted(host::fieldText(info.category)));
    line(2, "name", quoted(host::fieldText(info.name)));
    line(2, "classFlags", hex32(info.classFlags));
    line(2, "subCategories", quoted(host::fieldText(info.subCategories)));
    line(2, "vendor", quoted(host::fieldText(info.vendor)));
    line(2, "version", quoted(host::fieldText(info.version)));
    line(2, "sdkVersion", quoted(host::fieldText(info.sdkVersion)));
}

// The wide record mixes encodings: name, vendor, version and sdkVersion are UTF-16 and go through
// utf8, while category and subCategories stay 8-bit and go through fieldText as in PClassInfo2.
void describeClassInfoW(const PClassInfoW& info) {
    heading(1, "PClassInfoW");
    line(2, "cid", host::identifierHex(info.cid));
    line(2, "cardinality", std::to_string(info.cardinality));
    line(2, "category", quoted(host::fieldText(info.category)));
    line(2, "name", quoted(host::utf8(info.name)));
    line(2, "classFlags", hex32(info.classFlags));
    line(2, "subCategories", quoted(host::fieldText(info.subCategories)));
    line(2, "vendor", quoted(host::utf8(info.vendor)));
    line(2, "version", quoted(host::utf8(info.version)));
    line(2, "sdkVersion", quoted(host::utf8(info.sdkVersion)));
}

// Takes the raw integer because describeBuses also passes the value a plug-in wrote into BusInfo,
// which may lie outside the two known types.
const char* mediaName(int32_t type) { return type == kAudio ? "audio" : type == kEvent ? "event" : "unknown"; }
const char* directionName(int32_t direction) {
    return direction == kInput ? "input" : direction == kOutput ? "output" : "unknown";
}

std::string hexArrangement(SpeakerArrangement arrangement) {
    char text[24];
    // The cast makes the argument match %llx on platforms where a 64-bit integer is a plain long.
    // Sixteen digits and the terminator fit in 24 bytes, and the caller adds the 0x.
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(arrangement));
    return text;
}

// An arrangement's speakers by their VST3 names: the ones a mono or stereo
// bus has, and the others counted.
std::string speakerNames(SpeakerArrangement arrangement) {
    // An arrangement is a bit mask with one bit per speaker. Stereo, 0x3, gives "L R"; 5.1, 0x3F,
    // gives "L R 4 more"; an empty mask gives "no speakers".
    std::string names;
    const std::pair<SpeakerArrangement, const char*> known[] = {{kSpeakerL, "L"}, {kSpeakerR, "R"}, {kSpeakerM, "M"}};
    for (const auto& [speaker, name] : known)
        if (arrangement & speaker) names += std::string(names.empty() ? "" : " ") + name;
    // The named bits are cleared before counting, so a speaker is either named or counted and not
    // both. A name added to the table above must be added to this mask too.
    SpeakerArrangement rest = arrangement & ~(kSpeakerL | kSpeakerR | kSpeakerM);
    if (rest) names += (names.empty() ? "" : " ") + std::to_string(__builtin_popcountll(rest)) + " more";
    return names.empty() ? "no speakers" : names;
}

// Expects an initialized component, which describeProcessor sees to. The processor may be empty
// when the component lacks IAudioProcessor; the buses are still listed then, just without their
// arrangements.
void describeBuses(const host::Component& component) {
    const host::AudioProcessor processor(component.query<IAudioProcessor>());
    heading(1, "buses");
    for (const int32_t type : {kAudio, kEvent}) {
        for (const int32_t direction : {kInput, kOutput}) {
            const int32_t count = component.getBusCount(type, direction);
            // The count is printed for all four pairs of media type and direction, so a side
            // without buses shows as 0 instead of being left out.
            line(2, std::string(mediaName(type)) + " " + directionName(direction) + " buses", std::to_string(count));
            for (int32_t index = 0; index < count; ++index) {
                BusInfo bus{};
                const tresult result = component.getBusInfo(type, direction, index, &bus);
                // The heading names the type and direction that were asked for, while the lines
                // below print those the plug-in filled in, so a disagreement between them is
                // visible.
                heading(2, std::string(mediaName(type)) + " " + directionName(direction) + " " + std::to_string(index));
                if (result != kResultOk) {
                    line(3, "getBusInfo", host::resultName(result));
                    continue;
                }
                line(3, "mediaType", std::to_string(bus.mediaType) + " (" + mediaName(bus.mediaType) + ")");
                line(3, "direction", std::to_string(bus.direction) + " (" + directionName(bus.direction) + ")");
                line(3, "channelCount", std::to_string(bus.channelCount));
                // Speaker arrangements belong to audio buses and are asked of the processor, not
                // the component. Event buses therefore get no such line.
                if (type == kAudio && processor) {
                    SpeakerArrangement arrangement = 0;
                    const tresult got = processor.getBusArrangement(direction, index, &arrangement);
                    line(3, "arrangement", got == kResultOk ? "0x" + hexArrangement(arrangement) + " (" + speakerNames(arrangement) + ")"
                                                            : host::resultName(got));
                }
                line(3, "name", quoted(host::utf8(bus.name)));
                line(3, "busType", std::to_string(bus.busType) + (bus.busType == kMain ? " (main)" : bus.busType == kAux ? " (aux)" : ""));
                static const std::pair<uint32_t, const char*> names[] = {{kDefaultActive, "default active"}};
                line(3, "flags", flags(bus.flags, names));
            }
        }
    }
}

// Follows the order a host keeps: create, initialize, query, terminate. The host context has to be
// there from initialize on, and a failure in either of the first two steps ends this class only.
void describeProcessor(const host::PluginFactory& factory, const Tuid& cid) {
    tresult result = kResultOk;
    host::Component component(factory.create<IComponent>(cid, &result));
    if (!component) {
        line(1, "createInstance(IComponent)", host::resultName(result));
        return;
    }
    host::HostApplication hostApplication;
    result = component.initialize(hostApplication.context());
    if (result != kResultOk) {
        line(1, "initialize", host::resultName(result));
        return;
    }
    // A component names its separate controller by class id. Printed in the same form as the cid
    // lines, it can be matched by eye with the class that describeController opens.
    unsigned char controller[16] = {};
    result = component.getControllerClassId(controller);
    line(1, "controller class", result == kResultOk ? host::identifierHex(controller) : host::resultName(result));
    describeBuses(component);
    // Runs while the host context still exists and after describeBuses has dropped its
    // IAudioProcessor wrapper, so no query made there is in use past this call.
    component.terminate();
}

void describeParameter(const host::EditController& controller, int32_t index) {
    heading(2, "parameter " + std::to_string(index));
    ParameterInfo info{};
    const tresult result = controller.getParameterInfo(index, &info);
    if (result != kResultOk) {
        line(3, "getParameterInfo", host::resultName(result));
        return;
    }
    line(3, "id", hex32(info.id));
    line(3, "title", quoted(host::utf8(info.title)));
    line(3, "shortTitle", quoted(host::utf8(info.shortTitle)));
    line(3, "units", quoted(host::utf8(info.units)));
    line(3, "stepCount", std::to_string(info.stepCount));
    line(3, "defaultNormalizedValue", number(info.defaultNormalizedValue));
    line(3, "unitId", std::to_string(info.unitId));
    static const std::pair<uint32_t, const char*> names[] = {{kCanAutomate, "can automate"}};
    line(3, "flags", flags(static_cast<uint32_t>(info.flags), names));
    char16 text[128] = {};
    // The plug-in itself turns the normalized default into the text a user would see, so a default
    // of 0.5 may read as some value in the parameter's units. A failure here replaces only this
    // line.
    const tresult textResult = controller.getParamStringByValue(info.id, info.defaultNormalizedValue, text);
    line(3, "default text", textResult == kResultOk ? quoted(host::utf8(text)) : host::resultName(textResult));
}

// The controller is opened by itself: no component is connected and no state is handed over, so
// the parameters are those it has right after initialize.
void describeController(const host::PluginFactory& factory, const Tuid& cid) {
    tresult result = kResultOk;
    host::EditController controller(factory.create<IEditController>(cid, &result));
    if (!controller) {
        line(1, "createInstance(IEditController)", host::resultName(result));
        return;
    }
    host::HostApplication hostApplication;
    result = controller.initialize(hostApplication.context());
    if (result != kResultOk) {
        line(1, "initialize", host::resultName(result));
        return;
    }
    const int32_t count = controller.getParameterCount();
    heading(1, "parameters");
    line(2, "count", std::to_string(count));
    for (int32_t index = 0; index < count; ++index) describeParameter(controller, index);
    controller.terminate();
}

void describeClass(const host::PluginFactory& factory, int32_t index) {
    heading(0, "class " + std::to_string(index));
    PClassInfo2 info2{};
    // A factory without the newer interface is not called at all. kNotImplemented takes the place
    // of its answer, so that absence and refusal both end in the same printed line below.
    const tresult result2 = factory.hasFactory2() ? factory.getClassInfo2(index, &info2) : kNotImplemented;
    if (result2 == kResultOk) describeClassInfo2(info2);
    else line(1, "getClassInfo2", host::resultName(result2));

    PClassInfoW infoW{};
    const tresult resultW = factory.hasFactory3() ? factory.getClassInfoUnicode(index, &infoW) : kNotImplemented;
    if (resultW == kResultOk) describeClassInfoW(infoW);
    else line(1, "getClassInfoUnicode", host::resultName(resultW));

    // The oldest record, which the base factory interface offers, supplies the id and category for
    // what follows. Without it the class cannot be created, so its description ends here.
    PClassInfo info{};
    const tresult result = factory.getClassInfo(index, &info);
    if (result != kResultOk) {
        line(1, "getClassInfo", host::resultName(result));
        return;
    }
    Tuid cid;
    for (int i = 0; i < 16; ++i) cid.bytes[i] = info.cid[i];
    const std::string category = host::fieldText(info.category);
    // The category text must match exactly. A class of another category gets its records printed
    // but is never instantiated.
    if (category == "Audio Module Class") describeProcessor(factory, cid);
    else if (category == "Component Controller Class") describeController(factory, cid);
}

}  // namespace

// Exactly one path is accepted; none or several give the usage text and exitUsage. The describe
// function of the detected format then decides the exit code.
int describeCommand(const Arguments& arguments) {
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: emberhost describe <bundle>\n");
        return exitUsage;
    }
    return formatOf(arguments[0]).describe(arguments[0]);
}

int describeVst3(const std::string& path) {
    std::unique_ptr<host::Module> module = loadNamedModule(path);
    // loadNamedModule has already printed the reason, so nothing is added here.
    if (!module) return exitFailure;
    heading(0, "module");
    line(1, "bundle", quoted(module->bundlePath()));
    line(1, "binary", quoted(module->binaryPath()));
    line(1, "format", host::binaryFormatName(module->format()));
    {
        // The block releases the factory before the output is flushed. The module, declared
        // outside, outlives it, so the library code behind the factory stays loaded while the
        // factory is in use.
        const host::PluginFactory factory = module->factory();
        if (!factory) {
            std::fprintf(stderr, "emberhost: %s: GetPluginFactory answers null\n", module->binaryPath().c_str());
            return exitFailure;
        }
        describeFactory(factory);
        const int32_t count = factory.countClasses();
        for (int32_t index = 0; index < count; ++index) describeClass(factory, index);
    }
    // Output may sit in the stdio buffer until now, so a write error such as a full disk can first
    // appear at this flush. It turns the run into a failure.
    return std::fflush(stdout) == 0 ? exitOk : exitFailure;
}
