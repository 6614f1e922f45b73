#pragma once
// Audio files for the render commands, read and written through libsndfile.
// Any file it reads (WAV, AIFF, FLAC, Ogg and more) comes in as interleaved
// float samples; what goes out has the format its name's extension says:
//
//   .wav  32-bit float WAV     .aif, .aiff  32-bit float AIFF
//   .flac 24-bit FLAC          .ogg, .oga   Ogg Vorbis
//
// An output file replaces an existing one only when it is complete, and
// holds nothing that changes from run to run: the same render gives the
// same bytes.

#include <cstdint>
#include <memory>
#include <string>

#include "tools/emberhost/replacing_file.h"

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

// The output extensions, for messages.
extern const char* const soundFileExtensions;

class SoundFileWriter {
public:
    // A file of `channels` interleaved channels in the format `path`'s
    // extension names; null with one line in `error` on failure.
    static std::unique_ptr<SoundFileWriter> create(const std::string& path, int channels, int sampleRate,
                                                   std::string* error);
    // Without a successful close() the file at `path` stays as it was.
    ~SoundFileWriter();

    // False with one line in `error` when not all frames were written.
    bool write(const float* samples, int64_t frames, std::string* error);
    // Finishes the file and puts it at `path`; false with one line in
    // `error` when that fails.
    bool close(std::string* error);

private:
    SoundFileWriter() = default;
    std::unique_ptr<ReplacingFile> replacing_;
    sf_private_tag* file_ = nullptr;
    std::string path_;
    bool ogg_ = false;  // its serial is set from its contents at close
};
