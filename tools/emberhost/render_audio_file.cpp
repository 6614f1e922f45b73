/*
 * Moves interleaved float frames between libsndfile and the render loop. Reading is a thin wrapper
 * over an open handle. Writing goes through a ReplacingFile: create picks the format from the name
 * and opens libsndfile on that file's descriptor, write appends frames, and close ends the stream,
 * fixes an Ogg serial and commits. After close the writer has no handle, so no write may follow.
 */
#include "tools/emberhost/render_audio_file.h"

#include "tools/emberhost/ogg_serial.h"

#include <sndfile.h>

#include <cctype>

std::unique_ptr<SoundFileReader> SoundFileReader::open(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<SoundFileReader> reader(new SoundFileReader);
    reader->file_ = file;
    reader->channels_ = info.channels;
    reader->sampleRate_ = info.samplerate;
    reader->frames_ = info.frames;
    return reader;
}

SoundFileReader::~SoundFileReader() {
    if (file_) sf_close(file_);
}

// Counts are in frames, so `samples` needs room for count * channels() floats: 512 stereo frames
// take 1024.
int64_t SoundFileReader::read(float* samples, int64_t count) { return sf_readf_float(file_, samples, count); }

namespace {

const struct {
    const char* extension;
    int format;
} outputFormats[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},   {".aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    {".aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT}, {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},  {".oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

int formatOfName(const std::string& path) {
    std::string lower;
    for (const char c : path) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& f : outputFormats) {
        const std::string extension = f.extension;
        // The strict comparison wants something before the extension: "A.WAV" matches, ".wav"
        // alone gives 0.
        if (lower.size() > extension.size() && lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
            return f.format;
    }
    return 0;
}

}  // namespace

const char* const soundFileExtensions = ".wav, .aif, .aiff, .flac, .ogg or .oga";

std::unique_ptr<SoundFileWriter> SoundFileWriter::create(const std::string& path, int channels, int sampleRate,
                                                         std::string* error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = formatOfName(path);
    if (info.format == 0) {
        *error = path + ": the name must end in " + soundFileExtensions + " to say the format";
        return nullptr;
    }
    if (!sf_format_check(&info)) {
        *error = path + ": that format cannot hold " + std::to_string(channels) + " channels at " +
                 std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    std::unique_ptr<SoundFileWriter> writer(new SoundFileWriter);
    writer->ogg_ = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
    // Comes after the format checks, so a bad name or channel count fails before any output file
    // is begun.
    writer->replacing_ = ReplacingFile::create(path, error);
    if (!writer->replacing_) return nullptr;
    // SF_FALSE leaves the descriptor open after sf_close, since close() still needs it for the Ogg
    // rewrite and the commit.
    writer->file_ = sf_open_fd(writer->replacing_->descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!writer->file_) {
        *error = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // Integer formats clip what lies beyond full scale instead of wrapping;
    // float samples go out as they are. libsndfile would give float WAV and
    // AIFF a PEAK chunk, which carries the time of writing: without it two
    // renders of the same input are the same bytes.
    if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT) sf_command(writer->file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(writer->file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    writer->path_ = path;
    return writer;
}

// Runs before replacing_ is destroyed, so libsndfile still has an open descriptor to finish on.
SoundFileWriter::~SoundFileWriter() {
    if (file_) sf_close(file_);
}

bool SoundFileWriter::write(const float* samples, int64_t frames, std::string* error) {
    if (sf_writef_float(file_, samples, frames) == frames) return true;
    *error = path_ + ": " + sf_strerror(file_);
    return false;
}

bool SoundFileWriter::close(std::string* error) {
    const int result = sf_close(file_);
    // Cleared even when sf_close failed, or the destructor would close the handle twice.
    file_ = nullptr;
    if (result != 0) {
        *error = path_ + ": " + sf_error_number(result);
        return false;
    }
    // The serial is hashed from the whole stream, so this waits for sf_close to write the last
    // pages and precedes the commit.
    if (ogg_ && !setOggSerialFromContents(replacing_->descriptor(), path_, error)) return false;
    return replacing_->commit(error);
}
