#pragma once
// Mono audio files for the render commands, read and written through
// libsndfile: any format it reads comes in as float samples, and what goes
// out is a 32-bit float WAV file.

#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

class SoundFileReader {
public:
    // Null with one line in `error` when the file cannot be read.
    static std::unique_ptr<SoundFileReader> open(const std::string& path, std::string* error);
    ~SoundFileReader();

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    // Up to `count` frames (of channels() samples each); answers how many came.
    int64_t read(float* samples, int64_t count);

private:
    SoundFileReader() = default;
    sf_private_tag* file_ = nullptr;
    int channels_ = 0, sampleRate_ = 0;
    int64_t frames_ = 0;
};

class SoundFileWriter {
public:
    // A mono 32-bit float WAV file; null with one line in `error` on failure.
    static std::unique_ptr<SoundFileWriter> create(const std::string& path, int sampleRate, std::string* error);
    ~SoundFileWriter();

    // False with one line in `error` when not all samples were written.
    bool write(const float* samples, int64_t count, std::string* error);
    // Closes the file; false with one line in `error` when that fails.
    bool close(std::string* error);

private:
    SoundFileWriter() = default;
    sf_private_tag* file_ = nullptr;
    std::string path_;
};
