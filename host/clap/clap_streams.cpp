/*
 * Memory-backed CLAP streams that can move fewer bytes than asked or fail at a set point. The
 * static callbacks find their object through ctx, count the call and return the bytes moved, or -1
 * for failure.
 */
#include "host/clap/clap_streams.h"

#include <algorithm>
#include <cstring>

namespace host {

ClapOutStream::ClapOutStream() : record_{this, write} {}

int64_t ClapOutStream::write(const clap_ostream* stream, const void* buffer, uint64_t size) {
    ClapOutStream& self = *static_cast<ClapOutStream*>(stream->ctx);
    ++self.writes;
    uint64_t room = UINT64_MAX;
    if (self.failAfter) {
        if (self.bytes_.size() >= *self.failAfter) return -1;
        // With failAfter at 10 and 8 bytes held, a write of 5 takes 2, and the next one fails.
        room = *self.failAfter - self.bytes_.size();
    }
    if (size > 0 && !buffer) return -1;
    const uint64_t taken = std::min({size, self.chunk, room});
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    self.bytes_.insert(self.bytes_.end(), bytes, bytes + taken);
    return static_cast<int64_t>(taken);
}

ClapInStream::ClapInStream(std::vector<uint8_t> bytes) : record_{this, read}, bytes_(std::move(bytes)) {}

int64_t ClapInStream::read(const clap_istream* stream, void* buffer, uint64_t size) {
    ClapInStream& self = *static_cast<ClapInStream*>(stream->ctx);
    ++self.reads;
    if (self.failAt && self.position_ >= *self.failAt) return -1;
    if (size > 0 && !buffer) return -1;
    const uint64_t left = self.bytes_.size() - self.position_;
    const uint64_t given = std::min({size, self.chunk, left});
    // At the end nothing is left, so the answer is 0, meaning end of stream. The test also keeps a
    // null buffer of size 0 away from memcpy.
    if (given > 0) std::memcpy(buffer, self.bytes_.data() + self.position_, given);
    self.position_ += given;
    return static_cast<int64_t>(given);
}

}  // namespace host
