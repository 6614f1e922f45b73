// emberhost render on the files people have: every channel of a file is a
// mono render of its own, a stereo file through the stereo plug-in is the
// same bytes, any format libsndfile reads goes in, the output's
// extension picks its format, the input may be the output, and a render that
// fails or is stopped leaves an existing output as it was and nothing else.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/bundle_path.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

// Runs the command-line tool as a separate process on audio files in a temporary folder, then
// reads the results back with libsndfile. The expected audio comes from another render by the same
// tool, so the tests show that two routes agree and not what the effect should sound like.
// RenderTest::render goes through the shell and waits for the exit code, while the test of stopped
// renders spawns the tool itself, because it needs the process id to send a signal. The tests of
// failing and stopped renders put a known text at the output path, then compare that text and the
// folder's listing.
extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int rate = 48000;

struct Audio {
    int channels = 0;
    int format = 0;
    std::vector<float> samples;  // interleaved

    // Zero channels, as in the Audio that a failed read returns, give zero frames instead of a
    // division by zero.
    int64_t frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
    // Picks every channels-th sample from c on: with 3 channels, channel 1 is samples 1, 4, 7 and
    // so on. c counts from 0, unlike the tool's --channel option.
    std::vector<float> channel(int c) const {
        std::vector<float> one;
        for (int64_t i = 0; i < frames(); ++i) one.push_back(samples[i * channels + c]);
        return one;
    }
};

// Takes interleaved samples whose number is a multiple of channels. The ASSERT inside leaves only
// this function, so a caller goes on after a failed open and fails at a later step.
void writeAudio(const fs::path& path, int format, int channels, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // With no file to ask, sf_strerror(nullptr) gives the error of the last failed open.
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    // sf_writef_float counts frames and not single samples: 144000 floats in 3 channels are 48000
    // frames.
    EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    sf_close(file);
}

Audio readAudio(const fs::path& path) {
    // libsndfile wants the format field to be zero when it opens a file for reading, except for
    // raw data.
    SF_INFO info{};
    Audio audio;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // The function returns a value, so it cannot use ASSERT. It records the failure and hands
        // back an Audio with no channels and no samples.
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return audio;
    }
    audio.channels = info.channels;
    audio.format = info.format;
    audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

// Equal to the bit, so that -0 and +0 and NaN payloads count as different.
::testing::AssertionResult sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // The sizes come first because the loop indexes both vectors by the length of a.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " samples against " << b.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return ::testing::AssertionFailure() << "sample " << i << ": " << a[i] << " against " << b[i];
    return ::testing::AssertionSuccess();
}

using test_support::fileContents;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    // The iterator leaves out only the entries "." and "..", so a hidden temporary file would be
    // listed too.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Channels that differ: a sweep with a silent stretch, noise, and a louder
// offset sine, so that any mix-up between channels shows.
std::vector<float> testSignal(int channels, int64_t frames) {
    // The fixed seed makes calls with the same arguments return the same samples.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-0.8f, 0.8f);
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            float value = 0.0f;
            // The first 3000 of each 12000 frames are silent, 62.5 ms in every 250 ms. The phase
            // 200 * t * (1 + 20 * t) has the slope 200 + 8000 * t, so the sweep starts at 200 Hz
            // and reaches 8200 Hz after one second.
            if (c % 3 == 0) value = i % 12000 < 3000 ? 0.0f : static_cast<float>(0.9 * std::sin(2 * M_PI * 200 * t * (1 + 20 * t)));
            if (c % 3 == 1) value = noise(generator);
            // Swings from -0.9 to 1.5, beyond full scale. It needs a third channel, and the only
            // test that asks for one writes float WAV, which holds such values.
            if (c % 3 == 2) value = static_cast<float>(0.3 + 1.2 * std::sin(2 * M_PI * 440 * t));
            samples[static_cast<size_t>(i * channels + c)] = value;
        }
    }
    return samples;
}

struct ToolRun {
    // Stays -1 when the command did not end with an exit code of its own.
    int exitCode = -1;
    std::string err;
};

class RenderTest : public ::testing::Test {
protected:
    ToolRun render(std::vector<std::string> arguments) { return renderWith(test_support::bundlePath(), arguments); }
    ToolRun renderWith(const std::string& bundle, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"render", bundle});
        std::string command = test_support::shellQuoted(EMBERDRIVE_TEST_EMBERHOST);
        for (const std::string& argument : arguments) command += " " + test_support::shellQuoted(argument);
        const fs::path err = scratch_.path() / "stderr";
        command += " >/dev/null 2>" + test_support::shellQuoted(err.string());
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileContents(err)};
    }

    fs::path file(const std::string& name) const { return temp_.path() / name; }

    test_support::TempFolder temp_;     // the files under test, and nothing else
    test_support::TempFolder scratch_;  // the tool's messages
};

TEST_F(RenderTest, EveryChannelOfAFileIsItsOwnMonoRender) {
    const int channels = 3;
    const std::vector<float> samples = testSignal(channels, rate);
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, samples);
    const std::vector<std::string> settings = {"--gain", "6", "--bias", "0.7", "--block", "100"};
    // Gives each render in this test the same options, so that a difference can only come from how
    // the channels were handled.
    auto withSettings = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        return arguments;
    };
    ASSERT_EQ(render(withSettings({file("in.wav"), file("all.wav")})).exitCode, 0);
    const Audio all = readAudio(file("all.wav"));
    ASSERT_EQ(all.channels, channels);

    for (int c = 0; c < channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1));
        const fs::path mono = file("mono" + std::to_string(c) + ".wav");
        // The temporary Audio serves only to separate one channel; its format of 0 is not read.
        writeAudio(mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, Audio{channels, 0, samples}.channel(c));
        const fs::path monoOut = file("mono-out" + std::to_string(c) + ".wav");
        ASSERT_EQ(render(withSettings({mono, monoOut})).exitCode, 0);
        const std::vector<float> expected = readAudio(monoOut).samples;
        EXPECT_TRUE(sameBits(all.channel(c), expected));

        const fs::path taken = file("taken" + std::to_string(c) + ".wav");
        // The option counts channels from 1, so c = 0 is asked for as "1".
        ASSERT_EQ(render(withSettings({file("in.wav"), taken, "--channel", std::to_string(c + 1)})).exitCode, 0);
        const Audio one = readAudio(taken);
        EXPECT_EQ(one.channels, 1);
        // The extracted file is mono, so its samples compare directly without being separated
        // first.
        EXPECT_TRUE(sameBits(one.samples, expected));
    }
}

// The stereo plug-in takes the channels of a file two at a time, and each
// comes out as the mono plug-in's render of that channel: the same bytes as
// the mono plug-in's dual-mono render, with automation and blocks that cut
// through the changes, for a stereo file and for one of two pairs.
TEST_F(RenderTest, AStereoFileThroughTheStereoPluginIsTheMonoPluginsDualMonoRender) {
    std::ofstream(file("moves.txt")) << "0 gain 0.25\n7000 bias 0.8\n20050 gain 0.9\n30001 bias 0.1\n";
    for (const auto& [channels, block] : {std::pair{2, "1"}, std::pair{2, "100"}, std::pair{2, "4096"},
                                         std::pair{4, "100"}}) {
        SCOPED_TRACE(std::to_string(channels) + " channels, block " + block);
        writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, testSignal(channels, rate));
        const std::vector<std::string> settings = {"--gain", "3", "--bias", "0.4", "--block", block,
                                                   "--automation", file("moves.txt")};
        auto arguments = [&](const std::string& output) {
            std::vector<std::string> all = {file("in.wav"), file(output)};
            all.insert(all.end(), settings.begin(), settings.end());
            return all;
        };
        const ToolRun mono = render(arguments("mono.wav"));
        ASSERT_EQ(mono.exitCode, 0) << mono.err;
        const ToolRun stereo = renderWith(test_support::stereoBundlePath(), arguments("stereo.wav"));
        ASSERT_EQ(stereo.exitCode, 0) << stereo.err;
        EXPECT_EQ(readAudio(file("stereo.wav")).channels, channels);
        EXPECT_TRUE(fileContents(file("stereo.wav")) == fileContents(file("mono.wav")));
    }
}

// An input in another format renders as its decoded samples would from a
// float WAV file.
struct InputFormat {
    // Becomes the suffix of the test's name, so it holds letters and digits only.
    const char* name;
    const char* extension;
    int format;
};

// GoogleTest finds this by argument type and prints the name in place of the struct's raw bytes.
void PrintTo(const InputFormat& f, std::ostream* out) { *out << f.name; }

const InputFormat inputFormats[] = {
    {"Flac16", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"Flac24", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {"AiffFloat", ".aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    {"OggVorbis", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"Wav24", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
};

// RenderTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class InputFormatTest : public RenderTest, public ::testing::WithParamInterface<InputFormat> {};

TEST_P(InputFormatTest, RendersAsItsDecodedSamples) {
    std::vector<float> samples = testSignal(2, rate / 2);
    for (float& s : samples) s *= 0.5f;  // inside full scale for the integer formats
    const fs::path input = file(std::string("in") + GetParam().extension);
    writeAudio(input, GetParam().format, 2, samples);
    // Reading the file back takes in whatever the format lost, rounding to 16 bits or Vorbis
    // coding. Both renders then start from the same floats, so equality to the bit can be asked
    // even of a lossy input.
    const Audio decoded = readAudio(input);
    ASSERT_EQ(decoded.channels, 2);
    writeAudio(file("decoded.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, decoded.samples);

    ASSERT_EQ(render({input, file("out.wav"), "--gain", "3"}).exitCode, 0);
    ASSERT_EQ(render({file("decoded.wav"), file("expected.wav"), "--gain", "3"}).exitCode, 0);
    EXPECT_TRUE(sameBits(readAudio(file("out.wav")).samples, readAudio(file("expected.wav")).samples));
}

INSTANTIATE_TEST_SUITE_P(Formats, InputFormatTest, ::testing::ValuesIn(inputFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// The output's extension names its format; the float formats hold the
// rendered samples exactly, FLAC to its 24 bits.
struct OutputFormat {
    const char* extension;
    int format;
    // Zero asks for identical bits. FLAC's 1.2e-7 is just over one step of 24 bits, 1 / 8388608 =
    // 1.192e-7. Vorbis is lossy, so its samples are not compared, only its format, channels and
    // length.
    double tolerance;  // against the float render; negative: not compared
};

void PrintTo(const OutputFormat& f, std::ostream* out) { *out << f.extension; }

const OutputFormat outputFormats[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0},     {".WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0},
    {".aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0},    {".aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0},
    {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.2e-7}, {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0},
    {".oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0},
};

class OutputFormatTest : public RenderTest, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(OutputFormatTest, ExtensionNamesTheFormat) {
    std::vector<float> samples = testSignal(2, rate / 2);
    // Brings the sweep's peak from 0.9 down to 0.45 and the noise from 0.8 to 0.4, which leaves
    // room below full scale for the FLAC output.
    for (float& s : samples) s *= 0.5f;
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, samples);
    // The reference is the same render written as float WAV, before any loss from the format under
    // test.
    ASSERT_EQ(render({file("in.wav"), file("reference.wav")}).exitCode, 0);
    const fs::path output = file(std::string("out") + GetParam().extension);
    const ToolRun run = render({file("in.wav"), output});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Audio out = readAudio(output), reference = readAudio(file("reference.wav"));
    EXPECT_EQ(out.format, GetParam().format);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.frames(), reference.frames());
    if (GetParam().tolerance == 0.0) {
        EXPECT_TRUE(sameBits(out.samples, reference.samples));
    } else if (GetParam().tolerance > 0.0 && out.samples.size() == reference.samples.size()) {
        // The frame counts above were checked with EXPECT, which lets the test go on, so this
        // branch asks for equal sizes itself before it indexes both vectors.
        double worst = 0.0;
        for (size_t i = 0; i < out.samples.size(); ++i)
            worst = std::max(worst, std::fabs(double(out.samples[i]) - double(reference.samples[i])));
        EXPECT_LE(worst, GetParam().tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Extensions, OutputFormatTest, ::testing::ValuesIn(outputFormats),
                         [](const auto& info) {
                             // Skips the dot, which a GoogleTest name may not contain.
                             std::string name = info.param.extension + 1;
                             // Sets this row apart from "wav" by more than the case of its
                             // letters.
                             return name == "WAV" ? std::string("UpperCaseWav") : name;
                         });

// Two renders of the same input with the same options are the same bytes in
// every output format. The second comes more than a second later, so a
// time stamp of the writing (libsndfile's PEAK chunk) or a serial taken from
// the clock (its Ogg streams) shows.
TEST_F(RenderTest, TwoRendersOfTheSameInputAreTheSameBytes) {
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, testSignal(2, rate / 4));
    for (const int take : {1, 2}) {
        if (take == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        for (const OutputFormat& format : outputFormats) {
            const std::string name = "take" + std::to_string(take) + format.extension;
            const ToolRun run = render({file("in.wav"), file(name), "--gain", "4", "--bias", "0.5"});
            ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        }
    }
    for (const OutputFormat& format : outputFormats) {
        const std::string first = fileContents(file(std::string("take1") + format.extension));
        EXPECT_FALSE(first.empty()) << format.extension;
        EXPECT_TRUE(first == fileContents(file(std::string("take2") + format.extension))) << format.extension;
    }
}

TEST_F(RenderTest, RenderingInPlaceGivesTheNormalRender) {
    const std::vector<float> samples = testSignal(2, rate);
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, samples);
    // Works on a copy, so that in.wav keeps the original samples for the normal render.
    fs::copy_file(file("in.wav"), file("take.wav"));
    ASSERT_EQ(render({file("in.wav"), file("normal.wav"), "--gain", "8", "--bias", "-1"}).exitCode, 0);
    const ToolRun run = render({file("take.wav"), file("take.wav"), "--gain", "8", "--bias", "-1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sameBits(readAudio(file("take.wav")).samples, readAudio(file("normal.wav")).samples));
    // The exact listing also shows that rendering in place left no temporary file behind.
    EXPECT_EQ(namesIn(temp_.path()), (std::set<std::string>{"in.wav", "normal.wav", "take.wav"}));
}

// A render that stops with an error or a bad value: the previous output is
// untouched and no other file appears. Bad values name the option and what
// it accepts.
struct FailingRender {
    const char* name;
    std::vector<std::string> options;
    int exitCode;
    std::vector<std::string> message;  // parts of the one line on standard error
    bool stereoPlugin = false;         // through emberdrive-stereo.vst3
    int inputChannels = 2;
};

void PrintTo(const FailingRender& f, std::ostream* out) { *out << f.name; }

const FailingRender failingRenders[] = {
    {"GainNotANumber", {"--gain", "abc"}, 2, {"--gain", "0.1 to 10", "'abc'"}},
    {"GainOutsideItsRange", {"--gain", "11"}, 2, {"--gain", "0.1 to 10", "'11'"}},
    {"BiasOutsideItsRange", {"--bias", "-3"}, 2, {"--bias", "-2.5 to 2.5", "'-3'"}},
    {"BlockZero", {"--block", "0"}, 2, {"--block", "1 to 8192", "'0'"}},
    {"BlockTooLarge", {"--block", "8193"}, 2, {"--block", "1 to 8192", "'8193'"}},
    {"ChannelZero", {"--channel", "0"}, 2, {"--channel", "from 1", "'0'"}},
    {"ChannelBeyondTheFile", {"--channel", "3"}, 2, {"--channel", "1 to 2", "3"}},
    {"MissingAutomationFile", {"--automation", "/nonexistent/moves.txt"}, 1, {"/nonexistent/moves.txt"}},
    // The stereo plug-in takes the channels two at a time.
    {"MonoFileThroughTheStereoPlugin", {}, 2, {"emberdrive-stereo.vst3", "takes 2 channels", "1 would be"}, true, 1},
    {"ThreeChannelsThroughTheStereoPlugin", {}, 2, {"takes 2 channels", "3 would be"}, true, 3},
    {"ChannelOptionWithTheStereoPlugin", {"--channel", "1"}, 2, {"takes 2 channels", "1 would be"}, true},
};

class FailingRenderTest : public RenderTest, public ::testing::WithParamInterface<FailingRender> {};

TEST_P(FailingRenderTest, LeavesThePreviousOutputAndNoOtherFile) {
    const int channels = GetParam().inputChannels;
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, testSignal(channels, rate / 4));
    std::ofstream(file("out.wav"), std::ios::binary) << "the previous take";
    std::vector<std::string> arguments = {file("in.wav"), file("out.wav")};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolRun run = GetParam().stereoPlugin ? renderWith(test_support::stereoBundlePath(), arguments)
                                                : render(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    for (const std::string& part : GetParam().message) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_EQ(fileContents(file("out.wav")), "the previous take");
    EXPECT_EQ(namesIn(temp_.path()), (std::set<std::string>{"in.wav", "out.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingRenderTest, ::testing::ValuesIn(failingRenders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, AnUnknownOutputExtensionIsRefusedAndNamesTheKnownOnes) {
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(1, 1000));
    const ToolRun run = render({file("in.wav"), file("out.mp3")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(".flac"), std::string::npos) << run.err;
    EXPECT_EQ(namesIn(temp_.path()), (std::set<std::string>{"in.wav"}));
}

// A render stopped halfway, by a signal it may catch or by one it cannot.
struct Stop {
    const char* name;
    // SIGKILL cannot be handled, so with it no cleanup code in the tool gets to run, and the
    // folder must still hold nothing extra.
    int signal;
};

void PrintTo(const Stop& s, std::ostream* out) { *out << s.name; }

class StoppedRenderTest : public RenderTest, public ::testing::WithParamInterface<Stop> {};

// The size of the file the process `pid` writes in `folder`, or -1.
int64_t sizeOfFileBeingWritten(pid_t pid, const fs::path& folder, const fs::path& input) {
    // If the process has ended or its descriptors cannot be listed, the error code makes the loop
    // empty and the result -1 instead of an exception.
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // Open descriptors are searched, not folder entries, so a file without a name is found as
        // well: Linux still shows a link target that begins with its folder. A descriptor closed
        // in the meantime gives an empty target, which the next test skips.
        const std::string target = fs::read_symlink(fd.path(), error).string();
        // The slash keeps a folder from matching another whose name merely begins the same. The
        // input lies in this folder too, and its 60 * 48000 * 4 = 11.5 million bytes would pass
        // for a megabyte written at once.
        if (target.rfind(folder.string() + "/", 0) != 0 || target == input.string()) continue;
        struct stat status{};
        // stat follows the descriptor's link to the open file itself, so it works for a file that
        // has no name.
        if (stat(fd.path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_size;
    }
    return -1;
}

TEST_P(StoppedRenderTest, LeavesThePreviousOutputAndNoOtherFile) {
    // A minute rendered one sample per block: seconds of work to stop in.
    writeAudio(file("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, testSignal(1, 60 * rate));
    std::ofstream(file("out.wav"), std::ios::binary) << "the previous take";

    // These strings need names of their own, since argv keeps pointers into them until the spawn.
    const std::string tool = EMBERDRIVE_TEST_EMBERHOST, bundle = test_support::bundlePath();
    const std::string input = file("in.wav").string(), output = file("out.wav").string();
    std::vector<const char*> argv = {tool.c_str(), "render", bundle.c_str(), input.c_str(), output.c_str(),
                                     "--block", "1", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A shell without job control starts background programs with SIGINT
    // ignored; the render gets the signals' default actions whatever ran this.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, GetParam().signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag posix_spawn ignores the set of signals given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // Started without a shell, so pid is the tool itself and waitpid reports how the tool ended.
    // posix_spawn returns an error number, and 0 means success.
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, &attributes, const_cast<char**>(argv.data()), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    // Stop it once a megabyte of the new file is written, about a tenth.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool exited = false;
    // Until the tool opens its new file the size is -1, which is also below 1048576, so the loop
    // keeps waiting.
    while (sizeOfFileBeingWritten(pid, temp_.path(), file("in.wav")) < (1 << 20)) {
        // WNOHANG makes waitpid return 0 while the tool still runs. It returns pid once the tool
        // has ended, and the process is then already reaped.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Has to stop the test here: a reaped process id no longer belongs to this child and must not
    // be sent a signal.
    ASSERT_FALSE(exited) << "the render ended before it could be stopped, status " << status;
    kill(pid, GetParam().signal);
    // Waits for the end of the process, so the folder is examined only when the tool can no longer
    // change it.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The tool has to die of the signal itself. A handler that cleaned up and then called exit
    // would fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);

    EXPECT_EQ(fileContents(file("out.wav")), "the previous take");
    EXPECT_EQ(namesIn(temp_.path()), (std::set<std::string>{"in.wav", "out.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRenderTest,
                         ::testing::Values(Stop{"Interrupt", SIGINT}, Stop{"Terminate", SIGTERM},
                                           Stop{"Kill", SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
