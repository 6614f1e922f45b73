/*
 * Implements a COM-style byte stream over a vector, as static functions that a module reaches
 * through a function table. Each entry first recovers the owning object from the interface pointer
 * with Self::of, then works on that object's state. read, write and seek share position_, so the
 * result of one call depends on the calls before it. Apart from the counting pair, calls are
 * logged before their arguments are checked, so a refused call still shows in the log.
 */
#include "host/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace host {

const IBStreamVtbl MemoryStream::table = {
    .queryInterface = MemoryStream::queryInterface,
    .addRef = MemoryStream::addRef,
    .release = MemoryStream::release,
    .read = MemoryStream::read,
    .write = MemoryStream::write,
    .seek = MemoryStream::seek,
    .tell = MemoryStream::tell,
};

MemoryStream::MemoryStream() : face_{&table, this} {}
MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : face_{&table, this}, bytes_(std::move(bytes)) {}

using Self = Face<IBStream, MemoryStream>;

tresult MemoryStream::queryInterface(IBStream* self, const unsigned char* iid, void** out) {
    MemoryStream& s = Self::of(self);
    s.log_.add("queryInterface");
    return answerQuery(iid, out, self, s.refs_, {&Steinberg_FUnknown_iid, &Steinberg_IBStream_iid});
}

uint32_t MemoryStream::addRef(IBStream* self) { return Self::of(self).refs_.add(); }
uint32_t MemoryStream::release(IBStream* self) { return Self::of(self).refs_.drop(); }

// A negative limit means no limit: 8 wanted gives 3 under a limit of 3, and 8 under -1. The
// narrowing cast loses nothing, because both callers pass a value no larger than an int32_t they
// were given.
static int32_t limited(int64_t wanted, int32_t limit) {
    return static_cast<int32_t>(limit >= 0 ? std::min<int64_t>(wanted, limit) : wanted);
}

tresult MemoryStream::read(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesRead) {
    MemoryStream& s = Self::of(self);
    s.log_.add("read(" + std::to_string(numBytes) + ")");
    if (numBytesRead) *numBytesRead = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
    // A seek may leave the position past the end, which makes the difference negative; the clamp
    // turns that into an empty read that still answers kResultOk. With 10 bytes stored, a read of
    // 8 at position 8 delivers 2, and at position 12 it delivers 0.
    const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(s.bytes_.size()) - s.position_);
    const int32_t count = limited(std::min<int64_t>(numBytes, available), s.faults.readLimit);
    if (count > 0) std::memcpy(buffer, s.bytes_.data() + s.position_, static_cast<size_t>(count));
    s.position_ += count;
    if (numBytesRead) *numBytesRead = count;
    return kResultOk;
}

tresult MemoryStream::write(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
    MemoryStream& s = Self::of(self);
    s.log_.add("write(" + std::to_string(numBytes) + ")");
    if (numBytesWritten) *numBytesWritten = 0;
    if (numBytes < 0 || (!buffer && numBytes > 0) || s.position_ < 0) return kInvalidArgument;
    const int32_t count = limited(numBytes, s.faults.writeLimit);
    // With 4 bytes stored, a write of 2 at position 6 gives end 8: the vector grows to 8 and bytes
    // 4 and 5 become zero.
    const size_t end = static_cast<size_t>(s.position_) + static_cast<size_t>(count);
    if (s.bytes_.size() < end) s.bytes_.resize(end, 0);  // a write past the end fills the gap with zeros
    if (count > 0) std::memcpy(s.bytes_.data() + s.position_, buffer, static_cast<size_t>(count));
    s.position_ += count;
    if (numBytesWritten) *numBytesWritten = count;
    return kResultOk;
}

tresult MemoryStream::seek(IBStream* self, int64_t pos, int32_t mode, int64_t* result) {
    MemoryStream& s = Self::of(self);
    static const char* const names[] = {"set", "cur", "end"};
    // This test guards the indexing of both names and fails, whose entries must stay in the order
    // set, cur, end.
    const bool known = mode >= kIBSeekSet && mode <= kIBSeekEnd;
    s.log_.add("seek(" + std::to_string(pos) + "," + (known ? names[mode] : std::to_string(mode)) + ")");
    if (!known) return kInvalidArgument;
    const bool fails[] = {s.faults.seekSet, s.faults.seekCur, s.faults.seekEnd};
    if (fails[mode]) return s.faults.failure;
    const int64_t base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? s.position_ : static_cast<int64_t>(s.bytes_.size());
    const int64_t target = base + pos;
    // A refused seek leaves the position alone. With 10 bytes, -4 from the end gives 6; a target
    // beyond the end is accepted.
    if (target < 0) return kInvalidArgument;
    s.position_ = target;
    if (result) *result = target;
    return kResultOk;
}

tresult MemoryStream::tell(IBStream* self, int64_t* pos) {
    MemoryStream& s = Self::of(self);
    s.log_.add("tell");
    if (s.faults.tell) return s.faults.failure;
    if (!pos) return kInvalidArgument;
    *pos = s.position_;
    return kResultOk;
}

}  // namespace host
