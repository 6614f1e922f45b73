#pragma once
// The host's streams for a CLAP plug-in's state: bytes in memory, handed
// over in pieces of at most `chunk` bytes per call (hosts may move fewer
// bytes than asked), with an error a test can switch on.

#include <cstdint>
#include <optional>
#include <vector>

#include "abi/clap.h"

namespace host {

class ClapOutStream {
public:
    ClapOutStream();
    ClapOutStream(const ClapOutStream&) = delete;
    ClapOutStream& operator=(const ClapOutStream&) = delete;

    const clap_ostream* stream() const { return &record_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    uint64_t chunk = UINT64_MAX;          // most bytes taken per write
    std::optional<uint64_t> failAfter;    // takes this many bytes in all, then answers -1
    uint32_t writes = 0;

private:
    static int64_t write(const clap_ostream* stream, const void* buffer, uint64_t size);

    clap_ostream record_;
    std::vector<uint8_t> bytes_;
};

class ClapInStream {
public:
    explicit ClapInStream(std::vector<uint8_t> bytes);
    ClapInStream(const ClapInStream&) = delete;
    ClapInStream& operator=(const ClapInStream&) = delete;

    const clap_istream* stream() const { return &record_; }
    uint64_t position() const { return position_; }

    uint64_t chunk = UINT64_MAX;        // most bytes delivered per read
    std::optional<uint64_t> failAt;     // a read at this position answers -1
    uint32_t reads = 0;

private:
    static int64_t read(const clap_istream* stream, void* buffer, uint64_t size);

    clap_istream record_;
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

}  // namespace host
