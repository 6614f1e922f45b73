// same_samples A B: exits 0 when two audio files hold the same channels and
// the same samples, bit for bit (the sign of zero and NaN payloads
// included), as 32-bit floats; otherwise says where they first differ and
// exits 1. The files' formats and headers may differ.

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool read(const char* path, SF_INFO* info, std::vector<float>* samples) {
    SNDFILE* file = sf_open(path, SFM_READ, info);
    if (!file) {
        std::fprintf(stderr, "same_samples: %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    samples->resize(static_cast<size_t>(info->frames) * static_cast<size_t>(info->channels));
    const sf_count_t got = sf_readf_float(file, samples->data(), info->frames);
    sf_close(file);
    if (got != info->frames) {
        std::fprintf(stderr, "same_samples: %s: read %lld of %lld frames\n", path, static_cast<long long>(got),
                     static_cast<long long>(info->frames));
        return false;
    }
    return true;
}

uint32_t bits(float value) {
    uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: same_samples A B\n");
        return 2;
    }
    SF_INFO a{}, b{};
    std::vector<float> first, second;
    if (!read(argv[1], &a, &first) || !read(argv[2], &b, &second)) return 1;
    if (a.channels != b.channels || a.frames != b.frames || a.samplerate != b.samplerate) {
        std::printf("%s: %d channels of %lld frames at %d Hz; %s: %d channels of %lld frames at %d Hz\n", argv[1],
                    a.channels, static_cast<long long>(a.frames), a.samplerate, argv[2], b.channels,
                    static_cast<long long>(b.frames), b.samplerate);
        return 1;
    }
    size_t different = 0, firstDifferent = 0, zero = 0;
    for (size_t n = 0; n < first.size(); ++n) {
        if (first[n] == 0.0f) ++zero;
        if (bits(first[n]) != bits(second[n]) && different++ == 0) firstDifferent = n;
    }
    std::printf("%zu samples compared: %zu differ, %zu are zero\n", first.size(), different, zero);
    if (different != 0) {
        std::printf("first difference at sample %zu: %.9g against %.9g\n", firstDifferent, first[firstDifferent],
                    second[firstDifferent]);
        return 1;
    }
    // Two silent files would agree whatever the plug-in did.
    if (zero == first.size()) {
        std::printf("both files are silent\n");
        return 1;
    }
    return 0;
}
