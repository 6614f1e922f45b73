#pragma once
// The host's IBStream: bytes in memory with a position, plus faults a test
// can switch on (failing seeks or tell, short reads, short writes).

#include <cstdint>
#include <vector>

#include "host/host_object.h"

namespace host {

class MemoryStream {
public:
    MemoryStream();
    explicit MemoryStream(std::vector<uint8_t> bytes);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    IBStream* stream() { return face_.pointer(); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void setBytes(std::vector<uint8_t> bytes) { bytes_ = std::move(bytes); }
    int64_t position() const { return position_; }
    void setPosition(int64_t position) { position_ = position; }

    struct Faults {
        bool seekSet = false;  // seeks from the start fail
        bool seekCur = false;  // seeks from the position fail
        bool seekEnd = false;  // seeks from the end fail
        bool tell = false;     // tell fails
        int32_t readLimit = -1;   // most bytes one read delivers; -1 no limit
        int32_t writeLimit = -1;  // most bytes one write takes; -1 no limit
        tresult failure = kResultFalse;  // what a failing seek or tell answers
    };
    Faults faults;

    // The stream operations the module called, in order: "read(8)",
    // "write(8)", "seek(0,end)", "tell", "queryInterface"; counting calls
    // show in refCount() instead.
    const CallLog& log() const { return log_; }
    CallLog& log() { return log_; }
    int64_t refCount() const { return refs_.value(); }

private:
    static tresult queryInterface(IBStream* self, const unsigned char* iid, void** out);
    static uint32_t addRef(IBStream* self);
    static uint32_t release(IBStream* self);
    static tresult read(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesRead);
    static tresult write(IBStream* self, void* buffer, int32_t numBytes, int32_t* numBytesWritten);
    static tresult seek(IBStream* self, int64_t pos, int32_t mode, int64_t* result);
    static tresult tell(IBStream* self, int64_t* pos);
    static const IBStreamVtbl table;

    Face<IBStream, MemoryStream> face_;
    RefCount refs_;
    CallLog log_;
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

}  // namespace host
