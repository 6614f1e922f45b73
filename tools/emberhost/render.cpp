// emberhost render: runs an audio file through a bundle's processor the way
// a host does, at the file's sample rate and in blocks of a chosen size, and
// writes the result in the format the output's extension names. Every
// channel of the file goes through a processor of its own, as independent
// mono signals; through a stereo plug-in, each pair of channels does. Gain and Bias are given as plain values and turned into
// normalized ones by the plug-in's own mapping (a VST3 bundle's edit
// controller); an automation file adds change points. The bundle's format
// side is in render_<format>.cpp. The output replaces an existing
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

#include "host/parameter_changes.h"
#include "tools/emberhost/commands.h"
#include "tools/emberhost/formats.h"
#include "tools/emberhost/render_audio_file.h"
#include "tools/emberhost/render_automation.h"
#include "tools/emberhost/render_progress.h"

namespace {

const char* const usage =
    "usage: emberhost render <bundle> <input file> <output file> [--gain G] [--bias B]\n"
    "                        [--block N] [--channel N] [--automation FILE] [--plugin ID]\n"
    "  input              any file libsndfile reads (WAV, AIFF, FLAC, Ogg, ...); each\n"
    "                     channel is rendered as its own mono signal, each pair of\n"
    "                     channels as one stereo signal through a stereo plug-in\n"
    "  output             .wav (32-bit float), .aif/.aiff (32-bit float), .flac (24-bit)\n"
    "                     or .ogg/.oga (Vorbis); it may be the input file\n"
    "  --gain, --bias     plain values (defaults: the parameters' defaults)\n"
    "  --block            samples per block, 1 to 8192 (default 512)\n"
    "  --channel          render only this channel of the input, 1 to its channel count\n"
    "  --automation       lines of <time in samples> <parameter> <normalized value>;\n"
    "                     a point inside a block takes effect from the next block on\n"
    "  --plugin           the plug-in of a CLAP library (its id) or of an LV2 bundle (its\n"
    "                     URI), as describe lists them; without it the first, the mono\n"
    "                     one (com.tennor.emberdrive.stereo and\n"
    "                     https://tennor.example/plugins/emberdrive-stereo are the stereo ones)\n";

struct RenderOptions {
    std::string bundle, input, output, automation, plugin;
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

bool parseOptions(const Arguments& arguments, RenderOptions* options, std::string* error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.rfind("--", 0) != 0) {
            positional.push_back(argument);
            continue;
        }
        if (i + 1 == arguments.size()) {
            *error = argument + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        double number = 0.0;
        if (argument == "--gain" || argument == "--bias") {
            (argument == "--gain" ? options->gain : options->bias) = value;
        } else if (argument == "--channel") {
            if (!parseNumber(value, &number) || number != static_cast<int>(number) || number < 1) {
                *error = "--channel takes a channel number from 1 to the input's channel count, not '" + value + "'";
                return false;
            }
            options->channel = static_cast<int>(number);
        } else if (argument == "--block") {
            if (!parseNumber(value, &number) || number != static_cast<int32_t>(number) || number < 1 || number > 8192) {
                *error = "--block takes a whole number from 1 to 8192, not '" + value + "'";
                return false;
            }
            options->block = static_cast<int32_t>(number);
        } else if (argument == "--automation") {
            options->automation = value;
        } else if (argument == "--plugin") {
            options->plugin = value;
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

// A parameter by its title in any case, or by its ID in decimal or 0x hex.
const RenderParameter* findParameter(const RenderPlugin& plugin, const std::string& name) {
    for (const RenderParameter& p : plugin.parameters())
        if (lowercase(p.title) == lowercase(name)) return &p;
    char* end = nullptr;
    const unsigned long long number = std::strtoull(name.c_str(), &end, 0);
    if (name.empty() || *end != '\0') return nullptr;
    for (const RenderParameter& p : plugin.parameters())
        if (p.id == number) return &p;
    return nullptr;
}

// The normalized value of a plain one, or nothing outside the range.
std::optional<double> normalizedInRange(const RenderPlugin& plugin, const RenderParameter& p, double plain) {
    if (!(plain >= std::min(p.min, p.max) && plain <= std::max(p.min, p.max))) return std::nullopt;
    return plugin.normalized(p, plain);
}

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

// The points at offset 0 that set --gain and --bias, each checked against
// its parameter's range.
int startingPoints(const RenderOptions& options, const RenderPlugin& plugin,
                   std::vector<host::ParameterPoint>* start) {
    const struct {
        const char* name;
        const std::optional<std::string>& text;
    } given[] = {{"gain", options.gain}, {"bias", options.bias}};
    for (const auto& g : given) {
        const RenderParameter* p = findParameter(plugin, g.name);
        if (!p) return fail(options.bundle + ": no parameter '" + g.name + "'");
        if (!g.text) continue;
        double plain = 0.0;
        const std::optional<double> normalized =
            parseNumber(*g.text, &plain) ? normalizedInRange(plugin, *p, plain) : std::nullopt;
        if (!normalized)
            return badValue("--" + std::string(g.name) + " takes a number from " + number(std::min(p->min, p->max)) +
                            " to " + number(std::max(p->min, p->max)) + " (" + p->title + "'s range), not '" +
                            *g.text + "'");
        start->push_back({p->id, 0, *normalized});
    }
    return exitOk;
}

// The points of --automation's file, parameters named as the plug-in
// names them; none without the option.
int loadAutomation(const RenderOptions& options, const RenderPlugin& plugin,
                   std::vector<AutomationPoint>* automation) {
    if (options.automation.empty()) return exitOk;
    const ParameterResolver resolve = [&](const std::string& name) -> std::optional<ParamID> {
        const RenderParameter* p = findParameter(plugin, name);
        return p ? std::optional<ParamID>(p->id) : std::nullopt;
    };
    std::string error;
    if (!readAutomation(options.automation, resolve, automation, &error)) return fail(error);
    return exitOk;
}

// One processor for each group of plugin.channels() rendered channels,
// started at the file's rate and settled on the starting values, so the
// file does not begin with a glide.
int startProcessors(const RenderOptions& options, const RenderPlugin& plugin, int sampleRate, int32_t maxBlock,
                    const std::vector<host::ParameterPoint>& start, size_t rendered,
                    std::vector<std::unique_ptr<RenderChannel>>* processors) {
    const size_t group = static_cast<size_t>(plugin.channels());
    if (rendered % group != 0)
        return badValue(options.bundle + " takes " + std::to_string(group) + " channels at a time; " +
                        std::to_string(rendered) + " would be rendered");
    std::string error;
    for (size_t c = 0; c < rendered / group; ++c) {
        processors->push_back(plugin.start(sampleRate, maxBlock, start, &error));
        if (!processors->back()) return fail(error);
    }
    return exitOk;
}

// Reads the input block by block, puts each group of rendered channels
// through its processor with the block's automation and writes the output;
// `done` counts the samples per channel.
int renderBlocks(SoundFileReader& input, SoundFileWriter& output, int32_t blockSize, const std::vector<int>& rendered,
                 const std::vector<std::unique_ptr<RenderChannel>>& processors,
                 const std::vector<AutomationPoint>& automation, int64_t* done) {
    const size_t group = rendered.size() / processors.size();
    const int fileChannels = input.channels();
    const int outChannels = static_cast<int>(rendered.size());
    RenderProgress progress(input.frames(), input.sampleRate());
    AutomationCursor cursor(automation);
    const size_t block = static_cast<size_t>(blockSize);
    std::vector<float> fileIn(block * static_cast<size_t>(fileChannels)), fileOut(block * rendered.size());
    std::vector<float> in(block * group), out(block * group);
    std::vector<const float*> ins(group);
    std::vector<float*> outs(group);
    for (size_t k = 0; k < group; ++k) {
        ins[k] = in.data() + k * block;
        outs[k] = out.data() + k * block;
    }
    std::string error;
    for (;;) {
        const int64_t count = input.read(fileIn.data(), blockSize);
        if (count <= 0) break;
        const std::vector<host::ParameterPoint> points = cursor.block(*done, static_cast<int32_t>(count));
        for (size_t p = 0; p < processors.size(); ++p) {
            for (size_t k = 0; k < group; ++k)
                for (int64_t i = 0; i < count; ++i) in[k * block + i] = fileIn[i * fileChannels + rendered[p * group + k]];
            if (!processors[p]->process(ins.data(), outs.data(), static_cast<int32_t>(count), points, &error))
                return fail(error);
            for (size_t k = 0; k < group; ++k)
                for (int64_t i = 0; i < count; ++i) fileOut[i * outChannels + p * group + k] = out[k * block + i];
        }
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

    std::unique_ptr<SoundFileReader> input = SoundFileReader::open(options.input, &error);
    if (!input) return fail(error);
    std::vector<int> rendered;
    if (const int code = selectChannels(options, input->channels(), &rendered); code != exitOk) return code;

    const std::unique_ptr<RenderPlugin> plugin = formatOf(options.bundle).openForRender(options.bundle, options.plugin, &error);
    if (!plugin) return fail(error);
    std::vector<host::ParameterPoint> start;
    if (const int code = startingPoints(options, *plugin, &start); code != exitOk) return code;
    std::vector<AutomationPoint> automation;
    if (const int code = loadAutomation(options, *plugin, &automation); code != exitOk) return code;

    std::vector<std::unique_ptr<RenderChannel>> processors;
    if (const int code = startProcessors(options, *plugin, input->sampleRate(), options.block, start, rendered.size(),
                                         &processors);
        code != exitOk)
        return code;

    const int outChannels = static_cast<int>(rendered.size());
    std::unique_ptr<SoundFileWriter> output =
        SoundFileWriter::create(options.output, outChannels, input->sampleRate(), &error);
    if (!output) return fail(error);

    const auto began = std::chrono::steady_clock::now();
    int64_t done = 0;
    if (const int code = renderBlocks(*input, *output, options.block, rendered, processors, automation, &done);
        code != exitOk)
        return code;
    if (!output->close(&error)) return fail(error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    reportRender(options.output, outChannels, done, input->sampleRate(), seconds);
    return exitOk;
}
