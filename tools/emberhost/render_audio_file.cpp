#include "tools/emberhost/render_audio_file.h"

#include <sndfile.h>

std::unique_ptr<SoundFileReader> SoundFileReader::open(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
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

int64_t SoundFileReader::read(float* samples, int64_t count) { return sf_readf_float(file_, samples, count); }

std::unique_ptr<SoundFileWriter> SoundFileWriter::create(const std::string& path, int sampleRate, std::string* error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<SoundFileWriter> writer(new SoundFileWriter);
    writer->file_ = file;
    writer->path_ = path;
    return writer;
}

SoundFileWriter::~SoundFileWriter() {
    if (file_) sf_close(file_);
}

bool SoundFileWriter::write(const float* samples, int64_t count, std::string* error) {
    if (sf_writef_float(file_, samples, count) == count) return true;
    *error = path_ + ": " + sf_strerror(file_);
    return false;
}

bool SoundFileWriter::close(std::string* error) {
    const int result = sf_close(file_);
    file_ = nullptr;
    if (result == 0) return true;
    *error = path_ + ": " + sf_error_number(result);
    return false;
}
