// emberhost render: runs an audio file through a bundle's processor the way
// a host does, at the file's sample rate and in blocks of a chosen size, and
// writes the result in the format the output's extension names. Every
// channel of the file goes through a processor of its own, as independent
// mono signals. Gain and Bias are given as plain values and turned into the
// normalized values the processor takes by the bundle's own edit controller;
// an automation file adds change points. The output replaces an existing
// file only when it is complete, so the input may be the output.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/component.h"
#include "host/edit_controller.h"
#include "host/factory.h"
#include "host/host_application.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/processor.h"
#include "host/result.h"
#include "host/text.h"
#include "tools/emberhost/commands.h"
#include "tools/emberhost/render_audio_file.h"
#include "tools/emberhost/render_automation.h"
#include "tools/emberhost/render_progress.h"

namespace {

// Renders in one pass, with renderCommand calling the steps in the order their inputs become
// known: options, input file, plugin, starting values, automation, processors, output. The output
// is created last, so a mistake in an earlier step ends the run before any output is begun. Most
// steps print their own error and return an exit code, where exitOk means go on; the lower helpers
// fill an error string for them instead. renderBlocks then does the audio work, with the sample
// position in `done` driving both automation and progress.
const char* const usage =
    "usage: emberhost render <bundle> <input file> <output file> [--gain G] [--bias B]\n"
    "                        [--block N] [--channel N] [--automation FILE]\n"
    "  input              any file libsndfile reads (WAV, AIFF, FLAC, Ogg, ...); each\n"
    "                     channel is rendered as its own mono signal\n"
    "  output             .wav (32-bit float), .aif/.aiff (32-bit float), .flac (24-bit)\n"
    "                     or .ogg/.oga (Vorbis); it may be the input file\n"
    "  --gain, --bias     plain values (defaults: the parameters' defaults)\n"
    "  --block            samples per block, 1 to 8192 (default 512)\n"
    "  --channel          render only this channel of the input, 1 to its channel count\n"
    "  --automation       lines of <time in samples> <parameter> <normalized value>;\n"
    "                     a point inside a block takes effect from the next block on\n";

struct RenderOptions {
    // An empty automation means that the option was not given.
    std::string bundle, input, output, automation;
    // Kept as text because the ranges are known only once the controller is loaded, and because
    // the error message quotes what was typed.
    std::optional<std::string> gain, bias;  // checked against the bundle's ranges
    int32_t block = 512;
    std::optional<int> channel;  // 1-based; checked against the input
};

// The whole text must be a number: "0.5" passes, "0.5x" and "" do not. strtod also accepts "nan"
// and "inf", so callers have to check the range. The value is written even when the answer is
// false.
bool parseNumber(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// Options may stand before, between or after the three paths, and a repeated option overwrites the
// earlier one. On false, options may be partly filled.
bool parseOptions(const Arguments& arguments, RenderOptions* options, std::string* error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // rfind from position 0 tests only for the prefix. An argument with a single dash counts
        // as a path.
        if (argument.rfind("--", 0) != 0) {
            positional.push_back(argument);
            continue;
        }
        // Every option takes a value, so this test comes before the name is looked at: an unknown
        // option in last place is reported as lacking a value.
        if (i + 1 == arguments.size()) {
            *error = argument + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like, which lets negative values such as
        // "--bias -0.5" through.
        const std::string& value = arguments[++i];
        double number = 0.0;
        if (argument == "--gain" || argument == "--bias") {
            (argument == "--gain" ? options->gain : options->bias) = value;
        } else if (argument == "--channel") {
            // The cast drops a fraction, so 2.5 compares unequal to 2 and is refused. The upper
            // limit needs the input file and is left to selectChannels.
            if (!parseNumber(value, &number) || number != static_cast<int>(number) || number < 1) {
                *error = "--channel takes a channel number from 1 to the input's channel count, not '" + value + "'";
                return false;
            }
            options->channel = static_cast<int>(number);
        } else if (argument == "--block") {
            // Same whole-number test as above: 512.5 differs from its cast, 512, and is refused.
            if (!parseNumber(value, &number) || number != static_cast<int32_t>(number) || number < 1 || number > 8192) {
                *error = "--block takes a whole number from 1 to 8192, not '" + value + "'";
                return false;
            }
            options->block = static_cast<int32_t>(number);
        } else if (argument == "--automation") {
            options->automation = value;
        } else {
            *error = "unknown option " + argument;
            return false;
        }
    }
    if (positional.size() != 3) {
        *error = "expected a bundle, an input file and an output file";
        return false;
    }
    options->bundle = positional[0];
    options->input = positional[1];
    options->output = positional[2];
    return true;
}

std::string lowercase(std::string text) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The parameters as the bundle's edit controller describes them.
struct Parameter {
    ParamID id;
    std::string title;
    double min, max;  // plain values at normalized 0 and 1
};

// Keeps the edit controller alive after load, because normalized still asks it to convert values.
// The pointers that find returns point into list_ and hold only while this object lives and load
// is not called again.
class Parameters {
public:
    // The component is needed only for the class ID of its controller; it is not kept.
    bool load(const host::PluginFactory& factory, const host::Component& component, std::string* error) {
        unsigned char cid[16] = {};
        if (component.getControllerClassId(cid) != kResultOk) {
            *error = "the processor names no edit controller";
            return false;
        }
        Tuid id;
        std::memcpy(id.bytes, cid, 16);
        tresult result = kResultOk;
        controller_ = host::EditController(factory.create<IEditController>(id, &result));
        if (!controller_ || controller_.initialize(hostApplication_.context()) != kResultOk) {
            *error = "the edit controller cannot be created (" + host::resultName(result) + ")";
            return false;
        }
        // A parameter without info is left out, so a position in list_ need not be the
        // controller's index.
        for (int32_t i = 0; i < controller_.getParameterCount(); ++i) {
            ParameterInfo info{};
            if (controller_.getParameterInfo(i, &info) != kResultOk) continue;
            list_.push_back({info.id, host::utf8(info.title), controller_.normalizedParamToPlain(info.id, 0.0),
                             controller_.normalizedParamToPlain(info.id, 1.0)});
        }
        return true;
    }
    ~Parameters() {
        // The controller is empty if load was never called or stopped before creating it.
        if (controller_) controller_.terminate();
    }

    // A title in any case, or an ID in decimal or 0x hex.
    const Parameter* find(const std::string& name) const {
        // Titles are tried before IDs, so a parameter titled "12" wins over one with ID 12. Of two
        // equal titles the first is found.
        for (const Parameter& p : list_)
            if (lowercase(p.title) == lowercase(name)) return &p;
        char* end = nullptr;
        // Base 0 reads the prefix: "16" and "0x10" both give 16, but a leading zero means octal,
        // so "010" gives 8.
        const unsigned long long number = std::strtoull(name.c_str(), &end, 0);
        if (name.empty() || *end != '\0') return nullptr;
        // Compared as unsigned long long, so a number too large for an ID matches nothing instead
        // of wrapping round to another parameter.
        for (const Parameter& p : list_)
            if (p.id == number) return &p;
        return nullptr;
    }

    // The normalized value of a plain one, or nothing outside the range.
    std::optional<double> normalized(const Parameter& p, double plain) const {
        // min and max allow for a parameter whose plain value falls as the normalized one rises:
        // with limits 2 and 0, a plain 1 is accepted. The test is written as a negation so that
        // NaN, for which both comparisons are false, is refused.
        if (!(plain >= std::min(p.min, p.max) && plain <= std::max(p.min, p.max))) return std::nullopt;
        // The clamp takes off what rounding in the controller's conversion may add beyond 0 or 1.
        return std::clamp(controller_.plainParamToNormalized(p.id, plain), 0.0, 1.0);
    }

private:
    host::HostApplication hostApplication_;
    host::EditController controller_;
    std::vector<Parameter> list_;
};

// Short form for messages, with six significant digits at most; not meant for values that are read
// back.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Prints the message and returns the exit code, so a step can end with "return fail(...)".
int fail(const std::string& message) {
    std::fprintf(stderr, "emberhost render: %s\n", message.c_str());
    return exitFailure;
}

// Differs from fail only in the exit code: exitUsage marks a value the user has to change on the
// command line.
int badValue(const std::string& message) {
    std::fprintf(stderr, "emberhost render: %s\n", message.c_str());
    return exitUsage;
}

// One processor for one channel: started at the file's rate and settled on
// the starting values, so the file does not begin with a glide.
std::unique_ptr<host::Processor> startProcessor(const host::PluginFactory& factory, const Tuid& processorClass,
                                                const host::ProcessorSetup& setup,
                                                const std::vector<host::ParameterPoint>& start, std::string* error) {
    // Creates, starts and settles, in that order. A failure at any stage fills error and returns
    // null, and the unique_ptr releases a processor that got only part of the way.
    std::unique_ptr<host::Processor> processor = host::Processor::create(factory, processorClass, error);
    if (!processor) return nullptr;
    const tresult result = processor->start(setup);
    if (result != kResultOk) {
        *error = "the processor does not start (" + host::resultName(result) + ")";
        return nullptr;
    }
    // Called even when start is empty, that is, when neither --gain nor --bias was given.
    const tresult settled = processor->settleOn(start);
    if (settled != kResultOk) {
        *error = "the processor does not settle on the starting values (" + host::resultName(settled) + ")";
        return nullptr;
    }
    return processor;
}

// The input's channels to render, in output order: all, or the one
// --channel names.
int selectChannels(const RenderOptions& options, int fileChannels, std::vector<int>* rendered) {
    // The upper limit is checked here because only the opened file tells it: --channel 3 on a
    // stereo file ends with exitUsage.
    if (options.channel && *options.channel > fileChannels)
        return badValue("--channel takes a channel number from 1 to " + std::to_string(fileChannels) + " (the channels of " +
                        options.input + "), not " + std::to_string(*options.channel));
    // The option counts from 1 and the list from 0: --channel 2 on a stereo file gives the single
    // entry 1.
    for (int c = 0; c < fileChannels; ++c)
        if (!options.channel || c == *options.channel - 1) rendered->push_back(c);
    return exitOk;
}

// The bundle's module, its processor class and its parameters. The members
// go in reverse order: the controller, then the factory, then the module.
struct Plugin {
    // Must stay the first member, so that it is destroyed last: the factory and the controller run
    // code from its binary.
    std::unique_ptr<host::Module> module;
    host::PluginFactory factory;
    Tuid processorClass{};
    Parameters parameters;
};

// Fills the plugin step by step and returns at the first failure, leaving the later members at
// their defaults.
int openPlugin(const std::string& bundle, Plugin* plugin) {
    std::string error;
    plugin->module = host::Module::load(bundle, &error);
    if (!plugin->module) return fail(error);
    plugin->factory = plugin->module->factory();
    // A null factory is not asked for a class, so it ends in the same message as a factory without
    // a processor class.
    const std::optional<Tuid> processorClass =
        plugin->factory ? plugin->factory.classOfCategory("Audio Module Class") : std::nullopt;
    if (!processorClass) return fail(bundle + ": no audio processor class");
    plugin->processorClass = *processorClass;
    // A processor names its edit controller, which describes the parameters.
    std::unique_ptr<host::Processor> probe = host::Processor::create(plugin->factory, plugin->processorClass, &error);
    if (!probe) return fail(error);
    // The probe serves only to name the controller and goes at the end of this function; the
    // rendering processors are created later by startProcessors.
    if (!plugin->parameters.load(plugin->factory, probe->component(), &error)) return fail(error);
    return exitOk;
}

// The points at offset 0 that set --gain and --bias, each checked against
// its parameter's range.
int startingPoints(const RenderOptions& options, const Parameters& parameters,
                   std::vector<host::ParameterPoint>* start) {
    // text refers to the options instead of copying them, which is fine because the table does not
    // outlive this call.
    const struct {
        const char* name;
        const std::optional<std::string>& text;
    } given[] = {{"gain", options.gain}, {"bias", options.bias}};
    for (const auto& g : given) {
        // Looked up before the option is tested, so a bundle that lacks either parameter is
        // refused even when neither option is given.
        const Parameter* p = parameters.find(g.name);
        if (!p) return fail(options.bundle + ": no parameter '" + g.name + "'");
        if (!g.text) continue;
        double plain = 0.0;
        const std::optional<double> normalized =
            parseNumber(*g.text, &plain) ? parameters.normalized(*p, plain) : std::nullopt;
        // Covers both a text that is no number and a number out of range, since the line above
        // gives nullopt for each.
        if (!normalized)
            return badValue("--" + std::string(g.name) + " takes a number from " + number(std::min(p->min, p->max)) +
                            " to " + number(std::max(p->min, p->max)) + " (" + p->title + "'s range), not '" +
                            *g.text + "'");
        start->push_back({p->id, 0, *normalized});
    }
    return exitOk;
}

// The points of --automation's file, parameters named as the controller
// names them; none without the option.
int loadAutomation(const RenderOptions& options, const Parameters& parameters,
                   std::vector<AutomationPoint>* automation) {
    if (options.automation.empty()) return exitOk;
    // Lets the automation reader turn names into IDs without knowing the controller. It uses the
    // same find as --gain and --bias, so titles in any case and numeric IDs work there too.
    const ParameterResolver resolve = [&](const std::string& name) -> std::optional<ParamID> {
        const Parameter* p = parameters.find(name);
        return p ? std::optional<ParamID>(p->id) : std::nullopt;
    };
    std::string error;
    if (!readAutomation(options.automation, resolve, automation, &error)) return fail(error);
    return exitOk;
}

// One started processor for each rendered channel.
int startProcessors(const Plugin& plugin, const host::ProcessorSetup& setup,
                    const std::vector<host::ParameterPoint>& start, size_t count,
                    std::vector<std::unique_ptr<host::Processor>>* processors) {
    std::string error;
    // The order matters: processors[c] will render the channel in rendered[c]. Each gets the same
    // setup and starting points.
    for (size_t c = 0; c < count; ++c) {
        processors->push_back(startProcessor(plugin.factory, plugin.processorClass, setup, start, &error));
        if (!processors->back()) return fail(error);
    }
    return exitOk;
}

// Reads the input block by block, puts each rendered channel through its
// processor with the block's automation and writes the output; `done`
// counts the samples per channel.
int renderBlocks(SoundFileReader& input, SoundFileWriter& output, int32_t blockSize, const std::vector<int>& rendered,
                 const std::vector<std::unique_ptr<host::Processor>>& processors,
                 const std::vector<AutomationPoint>& automation, int64_t* done) {
    const int fileChannels = input.channels();
    const int outChannels = static_cast<int>(rendered.size());
    RenderProgress progress(input.frames(), input.sampleRate());
    AutomationCursor cursor(automation);
    const size_t block = static_cast<size_t>(blockSize);
    // The file buffers are interleaved and the other two hold one channel. With 512 samples per
    // block, a stereo input and one rendered channel, fileIn has 1024 values and fileOut 512.
    std::vector<float> fileIn(block * static_cast<size_t>(fileChannels)), fileOut(block * rendered.size());
    std::vector<float> in(block), out(block);
    std::string error;
    for (;;) {
        const int64_t count = input.read(fileIn.data(), blockSize);
        // Zero or a negative count ends the loop. The last block is often shorter than blockSize,
        // so everything below works with count.
        if (count <= 0) break;
        // *done is still the position of this block's first sample. The points are taken once per
        // block and shared, so all channels get the same automation.
        const std::vector<host::ParameterPoint> points = cursor.block(*done, static_cast<int32_t>(count));
        for (size_t o = 0; o < rendered.size(); ++o) {
            // Picks one channel out of the interleaved frames: in a stereo file, sample 3 of
            // channel index 1 is fileIn[3 * 2 + 1], that is fileIn[7].
            for (int64_t i = 0; i < count; ++i) in[i] = fileIn[i * fileChannels + rendered[o]];
            host::ParameterChanges changes(points);
            const tresult result =
                processors[o]->process(in.data(), out.data(), static_cast<int32_t>(count), changes.changes());
            if (result != kResultOk) return fail("process answers " + host::resultName(result));
            // The output interleaves by o, the place among the rendered channels, not by the
            // file's channel number: if only one is rendered, sample 3 goes to fileOut[3].
            for (int64_t i = 0; i < count; ++i) fileOut[i * outChannels + o] = out[i];
        }
        // Written only after all channels of the block are in place, and counted in *done only
        // after the write succeeded.
        if (!output.write(fileOut.data(), count, &error)) return fail(error);
        *done += count;
        progress.advance(*done);
    }
    progress.finish();
    return exitOk;
}

// 96000 samples at 48000 Hz are 2.0 s of audio; rendered in 0.5 s, that is 4x real time. A
// measured time of 0 prints 0x instead of dividing by zero.
void reportRender(const std::string& output, int channels, int64_t samples, int sampleRate, double seconds) {
    const double audioSeconds = static_cast<double>(samples) / sampleRate;
    std::printf("%s: %d channel%s of %lld samples at %d Hz (%.1f s of audio) in %.2f s, %.0fx real time\n",
                output.c_str(), channels, channels == 1 ? "" : "s", static_cast<long long>(samples), sampleRate,
                audioSeconds, seconds, seconds > 0 ? audioSeconds / seconds : 0.0);
}

}  // namespace

int renderCommand(const Arguments& arguments) {
    RenderOptions options;
    std::string error;
    if (!parseOptions(arguments, &options, &error)) {
        std::fprintf(stderr, "emberhost render: %s\n%s", error.c_str(), usage);
        return exitUsage;
    }

    // Opened before the plugin, because the channel choice and the processor setup depend on the
    // file's channel count and sample rate.
    std::unique_ptr<SoundFileReader> input = SoundFileReader::open(options.input, &error);
    if (!input) return fail(error);
    std::vector<int> rendered;
    if (const int code = selectChannels(options, input->channels(), &rendered); code != exitOk) return code;

    // Declared before the processors below, so that they are destroyed first, while the module is
    // still loaded.
    Plugin plugin;
    if (const int code = openPlugin(options.bundle, &plugin); code != exitOk) return code;
    std::vector<host::ParameterPoint> start;
    if (const int code = startingPoints(options, plugin.parameters, &start); code != exitOk) return code;
    std::vector<AutomationPoint> automation;
    if (const int code = loadAutomation(options, plugin.parameters, &automation); code != exitOk) return code;

    host::ProcessorSetup setup;
    setup.sampleRate = input->sampleRate();
    // The same number is the read size in renderBlocks, so no block exceeds what the processors
    // were told to expect.
    setup.maxSamplesPerBlock = options.block;
    setup.processMode = kOffline;
    std::vector<std::unique_ptr<host::Processor>> processors;
    if (const int code = startProcessors(plugin, setup, start, rendered.size(), &processors); code != exitOk)
        return code;

    const int outChannels = static_cast<int>(rendered.size());
    // Has as many channels as are rendered, not as many as the input: one for a stereo file with
    // --channel.
    std::unique_ptr<SoundFileWriter> output =
        SoundFileWriter::create(options.output, outChannels, input->sampleRate(), &error);
    if (!output) return fail(error);

    // The time runs from here to the end of close, so loading the plugin and starting the
    // processors do not count.
    const auto began = std::chrono::steady_clock::now();
    int64_t done = 0;
    if (const int code = renderBlocks(*input, *output, options.block, rendered, processors, automation, &done);
        code != exitOk)
        return code;
    // Closing can still fail, so it comes before the report: the success line appears only once
    // the writer has finished.
    if (!output->close(&error)) return fail(error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    reportRender(options.output, outChannels, done, input->sampleRate(), seconds);
    return exitOk;
}
