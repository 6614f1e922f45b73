// The pieces of the Ardour render test that a shell script cannot do well:
//
//   signal <out.wav>                      the test signal: a sweep, silence, noise
//   lead-in <in.wav> <out.wav> <samples>  the same file after some silence
//   automation <bundle> <gain> <bias> <out.txt>
//                                         the values as Ardour hands them over:
//                                         one change point each at sample 0,
//                                         the parameters by title, as both the
//                                         VST3 and the LV2 render name them
//   reverse <in.wav> <out.wav>            the file backwards: a second signal as
//                                         loud as the first, for a stereo track
//   add-region <session file> <frames> <audio file name>...
//                                         places the session's audio files, one
//                                         mono file per channel, as one region on
//                                         the one track's playlist from sample 0
//                                         and sets the session range to it
//   split <stereo.wav> <left.wav> <right.wav>
//                                         a stereo export as two mono files
//   join <left.wav> <right.wav> <stereo.wav>
//                                         two mono files of one length as one
//                                         stereo file, for a stereo render
//   frames <file.wav>                     prints the number of samples per channel
//   digest <file.wav>                     prints a 64-bit FNV-1a hash of the
//                                         samples' bits, -0 counted as +0
//   compare <ardour.wav> <emberhost.wav> <skip>
//                                         sample for sample, after skipping the
//                                         second file's lead-in
//
// Every command exits 0 on success and 1 with a message on failure.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/edit_controller.h"
#include "host/factory.h"
#include "host/host_application.h"
#include "host/module.h"
#include "host/text.h"

namespace {

constexpr int sampleRate = 48000;

int fail(const std::string& message) {
    std::fprintf(stderr, "ardour_helper: %s\n", message.c_str());
    return 1;
}

// A file of `channels` channels at 48 kHz, its samples interleaved.
bool readWav(const std::string& path, std::vector<float>* samples, std::string* error, int channels = 1) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels != channels || info.samplerate != sampleRate) {
        sf_close(file);
        *error = path + ": not " + std::to_string(channels) + " channel(s) at 48 kHz";
        return false;
    }
    samples->resize(static_cast<size_t>(info.frames) * static_cast<size_t>(channels));
    const sf_count_t got = sf_readf_float(file, samples->data(), info.frames);
    sf_close(file);
    if (got != info.frames) {
        *error = path + ": short read";
        return false;
    }
    return true;
}

// `samples` interleaved, of `channels` channels.
bool writeWav(const std::string& path, const std::vector<float>& samples, std::string* error, int channels = 1) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const sf_count_t put = sf_writef_float(file, samples.data(), frames);
    if (sf_close(file) != 0 || put != frames) {
        *error = path + ": short write";
        return false;
    }
    return true;
}

// 0.6 s of a logarithmic sweep from 20 Hz to 20 kHz at -3 dBFS, 0.3 s of
// silence (where the plug-in must give back exact zeros), 0.5 s of white
// noise at -6 dBFS and 0.1 s of silence for the tails.
std::vector<float> testSignal() {
    const double sweepSeconds = 0.6, low = 20.0, high = 20000.0;
    const size_t sweep = static_cast<size_t>(sweepSeconds * sampleRate), silence = sampleRate * 3 / 10,
                 noise = sampleRate / 2, tail = sampleRate / 10;
    std::vector<float> signal(sweep + silence + noise + tail, 0.0f);
    const double rise = std::log(high / low);
    for (size_t n = 0; n < sweep; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        const double phase = 2.0 * std::numbers::pi * low * sweepSeconds / rise * (std::exp(t / sweepSeconds * rise) - 1.0);
        signal[n] = static_cast<float>(0.7 * std::sin(phase));
    }
    // The generator's raw output is fixed by the standard, its distributions
    // are not: the expected digests need the same noise everywhere.
    std::mt19937 random(11);
    for (size_t n = 0; n < noise; ++n)
        signal[sweep + silence + n] = static_cast<float>(random() >> 8) * 0x1p-24f - 0.5f;
    return signal;
}

int signalCommand(char** argv) {
    std::string error;
    return writeWav(argv[0], testSignal(), &error) ? 0 : fail(error);
}

int reverseCommand(char** argv) {
    std::vector<float> samples;
    std::string error;
    if (!readWav(argv[0], &samples, &error)) return fail(error);
    std::reverse(samples.begin(), samples.end());
    return writeWav(argv[1], samples, &error) ? 0 : fail(error);
}

int splitCommand(char** argv) {
    std::vector<float> both;
    std::string error;
    if (!readWav(argv[0], &both, &error, 2)) return fail(error);
    for (size_t c = 0; c < 2; ++c) {
        std::vector<float> one;
        for (size_t n = c; n < both.size(); n += 2) one.push_back(both[n]);
        if (!writeWav(argv[1 + c], one, &error)) return fail(error);
    }
    return 0;
}

int joinCommand(char** argv) {
    std::vector<float> left, right;
    std::string error;
    if (!readWav(argv[0], &left, &error) || !readWav(argv[1], &right, &error)) return fail(error);
    if (left.size() != right.size())
        return fail(std::string(argv[0]) + " and " + argv[1] + " differ in length: not one stereo signal");
    std::vector<float> both;
    for (size_t n = 0; n < left.size(); ++n) both.insert(both.end(), {left[n], right[n]});
    return writeWav(argv[2], both, &error, 2) ? 0 : fail(error);
}

int leadInCommand(char** argv) {
    std::vector<float> input;
    std::string error;
    if (!readWav(argv[0], &input, &error)) return fail(error);
    std::vector<float> output(std::stoul(argv[2]), 0.0f);
    output.insert(output.end(), input.begin(), input.end());
    return writeWav(argv[1], output, &error) ? 0 : fail(error);
}

// Ardour keeps a plain value as a 32-bit float, asks the controller for its
// normalized value and passes that on as a 32-bit float too.
int automationCommand(char** argv) {
    std::string error;
    std::unique_ptr<host::Module> module = host::Module::load(argv[0], &error);
    if (!module) return fail(error);
    const host::PluginFactory factory = module->factory();
    host::HostApplication application;
    host::EditController controller;
    for (int32_t i = 0; i < factory.countClasses() && !controller; ++i) {
        PClassInfo info{};
        if (factory.getClassInfo(i, &info) != kResultOk || host::fieldText(info.category) != "Component Controller Class")
            continue;
        Tuid id;
        std::memcpy(id.bytes, info.cid, 16);
        controller = host::EditController(factory.create<IEditController>(id));
    }
    if (!controller || controller.initialize(application.context()) != kResultOk)
        return fail("no edit controller in " + std::string(argv[0]));
    const double plain[] = {std::stod(argv[1]), std::stod(argv[2])};
    std::ofstream out(argv[3]);
    out.precision(17);
    for (int32_t i = 0; i < 2; ++i) {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, &info) != kResultOk) return fail("no parameter " + std::to_string(i));
        const float value = static_cast<float>(plain[i]);
        const float normalized = static_cast<float>(controller.plainParamToNormalized(info.id, value));
        out << "0 " << host::utf8(info.title) << ' ' << static_cast<double>(normalized) << '\n';
    }
    controller.terminate();
    return out.good() ? 0 : fail(std::string(argv[3]) + ": cannot write");
}

// Of a file of any channel count: an export of a stereo master too.
int framesCommand(char** argv) {
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[0], SFM_READ, &info);
    if (!file) return fail(std::string(argv[0]) + ": " + sf_strerror(nullptr));
    sf_close(file);
    std::printf("%lld\n", static_cast<long long>(info.frames));
    return 0;
}

int digestCommand(char** argv) {
    std::vector<float> samples;
    std::string error;
    if (!readWav(argv[0], &samples, &error)) return fail(error);
    uint64_t hash = 0xcbf29ce484222325u;
    for (float x : samples) {
        uint32_t bits;
        const float folded = x == 0.0f ? 0.0f : x;
        std::memcpy(&bits, &folded, 4);
        for (int byte = 0; byte < 4; ++byte) hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 0x100000001b3u;
    }
    std::printf("%016llx\n", static_cast<unsigned long long>(hash));
    return 0;
}

bool replaceOnce(std::string* text, const std::string& what, const std::string& with) {
    const size_t at = text->find(what);
    if (at == std::string::npos) return false;
    text->replace(at, what.size(), with);
    return true;
}

// Ardour 7 counts audio time in superclock ticks, written as "a<ticks>"; a
// length is written with the position it starts from, "a<ticks>@a<ticks>".
std::string audioTime(uint64_t samples) {
    constexpr uint64_t superclocksPerSecond = 282240000;
    return "a" + std::to_string(samples * (superclocksPerSecond / sampleRate));
}

int addRegionCommand(char** argv, int files) {
    const std::string path = argv[0];
    const uint64_t frames = std::stoull(argv[1]);
    const std::string name = argv[2];
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string session = buffer.str();

    // IDs far above the session's counter, so they meet nothing Ardour made:
    // the sources from 900010 on, one per file (each file's channel 0).
    std::string sources, sourceFields;
    for (int f = 0; f < files; ++f) {
        const std::string id = std::to_string(900010 + f), index = std::to_string(f);
        sources += "<Source name=\"" + std::string(argv[2 + f]) + "\" type=\"audio\" flags=\"\" id=\"" + id +
                   "\" captured-for=\"\" take-id=\"\" channel=\"0\" origin=\"\" gain=\"1\"/>";
        sourceFields += " source-" + index + "=\"" + id + "\" master-source-" + index + "=\"" + id + "\"";
    }
    const std::string regionFields = " muted=\"0\" opaque=\"1\" locked=\"0\" video-locked=\"0\" automatic=\"0\" "
                                     "whole-file=\"WHOLE\" import=\"0\" external=\"0\" sync-marked=\"0\" left-of-split=\"0\" "
                                     "right-of-split=\"0\" hidden=\"0\" position-locked=\"0\" valid-transients=\"0\" "
                                     "start=\"a0\" length=\"" + audioTime(frames) + "@a0\" position=\"a0\" "
                                     "sync-position=\"a0\" ancestral-start=\"a0\" ancestral-length=\"a0@a0\" stretch=\"1\" "
                                     "shift=\"1\" layering-index=\"0\" envelope-active=\"0\" default-fade-in=\"0\" "
                                     "default-fade-out=\"0\" fade-in-active=\"0\" fade-out-active=\"0\" "
                                     "scale-amplitude=\"1\" type=\"audio\" first-edit=\"nothing\"" + sourceFields +
                                     " channels=\"" + std::to_string(files) + "\"";
    std::string wholeFile = "<Region name=\"" + name + "\" id=\"900002\"" + regionFields + "/>";
    replaceOnce(&wholeFile, "WHOLE", "1");
    std::string onTrack = "<Region name=\"" + name + ".1\" id=\"900003\"" + regionFields + "/>";
    replaceOnce(&onTrack, "WHOLE", "0");
    const std::string range = "<Location id=\"900004\" name=\"session\" start=\"a0\" end=\"" + audioTime(frames) +
                              "\" flags=\"IsSessionRange\" locked=\"0\" timestamp=\"0\" cue=\"0\"/>";

    const size_t playlist = session.find("<Playlist ");
    const size_t playlistEnd = playlist == std::string::npos ? playlist : session.find("/>", playlist);
    if (playlistEnd == std::string::npos || session.find("<Playlist ", playlist + 1) != std::string::npos)
        return fail(path + ": expected exactly one empty playlist");
    session.replace(playlistEnd, 2, ">" + onTrack + "</Playlist>");
    if (!replaceOnce(&session, "<Sources/>", "<Sources>" + sources + "</Sources>") ||
        !replaceOnce(&session, "<Regions/>", "<Regions>" + wholeFile + "</Regions>") ||
        !replaceOnce(&session, "<Locations/>", "<Locations>" + range + "</Locations>"))
        return fail(path + ": expected empty sources, regions and locations");
    std::ofstream out(path);
    out << session;
    return out.good() ? 0 : fail(path + ": cannot write");
}

int compareCommand(char** argv) {
    std::vector<float> ardour, emberhost;
    std::string error;
    if (!readWav(argv[0], &ardour, &error) || !readWav(argv[1], &emberhost, &error)) return fail(error);
    const size_t skip = std::stoul(argv[2]);
    if (emberhost.size() < skip || emberhost.size() - skip != ardour.size())
        return fail("Ardour exported " + std::to_string(ardour.size()) + " samples, emberhost rendered " +
                    std::to_string(emberhost.size() - std::min(skip, emberhost.size())) + " after its lead-in");
    size_t different = 0, signOnly = 0, firstDifferent = 0, silent = 0;
    for (size_t n = 0; n < ardour.size(); ++n) {
        const float a = ardour[n], e = emberhost[skip + n];
        if (a == 0.0f) ++silent;
        uint32_t ab, eb;
        std::memcpy(&ab, &a, 4);
        std::memcpy(&eb, &e, 4);
        if (ab == eb) continue;
        // The master bus mixes into a zeroed buffer, which turns -0 into +0.
        if (a == 0.0f && e == 0.0f) {
            ++signOnly;
            continue;
        }
        if (different++ == 0) firstDifferent = n;
    }
    std::printf("%zu samples compared: %zu differ, %zu differ only in the sign of zero, %zu are zero\n", ardour.size(),
                different, signOnly, silent);
    if (different != 0) {
        std::printf("first difference at sample %zu: Ardour %.9g, emberhost %.9g\n", firstDifferent,
                    ardour[firstDifferent], emberhost[skip + firstDifferent]);
        return 1;
    }
    return 0;
}

struct Command {
    const char* name;
    int arguments;
    int (*run)(char** argv);
};
const Command commands[] = {
    {"signal", 1, signalCommand},           {"lead-in", 3, leadInCommand},
    {"automation", 4, automationCommand},   {"reverse", 2, reverseCommand},
    {"frames", 1, framesCommand},           {"digest", 1, digestCommand},           {"compare", 3, compareCommand},
    {"split", 3, splitCommand},             {"join", 3, joinCommand},
};

}  // namespace

int main(int argc, char** argv) {
    for (const Command& command : commands)
        if (argc == command.arguments + 2 && std::strcmp(argv[1], command.name) == 0) return command.run(argv + 2);
    // One file per channel of the region: one or two.
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "add-region") == 0) return addRegionCommand(argv + 2, argc - 4);
    return fail("usage: see the comment at the top of ardour_helper.cpp");
}
