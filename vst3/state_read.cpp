/*
 * Measures the stream by seeking to its end, then rewinds and reads it whole. The outputs are
 * written only on success.
 */
#include "vst3/state_read.h"

#include "module/platform.h"

int stateRead(IBStream* stream, unsigned char** buffer, int64_t* length) {
    if (!stream || !buffer || !length) return -1;
    int64_t size = 0;
    if (stream->vtbl->seek(stream, 0, kIBSeekEnd, nullptr) != kResultOk) return -1;
    if (stream->vtbl->tell(stream, &size) != kResultOk) return -1;
    if (stream->vtbl->seek(stream, 0, kIBSeekSet, nullptr) != kResultOk) return -1;
    if (size <= 0) {
        *buffer = nullptr;
        *length = size;
        return 0;
    }
    // A length that does not fit the address space cannot be a state.
    if (static_cast<uint64_t>(size) > static_cast<uint64_t>(SIZE_MAX)) return -1;
    unsigned char* bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
    if (!bytes) return -1;
    int64_t done = 0;
    while (done < size) {
        const int64_t missing = size - done;
        // A read takes a 32-bit count, so larger streams go in pieces: 3221225472 bytes are asked
        // for as 2147483647, then 1073741825.
        const int32_t ask = missing > INT32_MAX ? INT32_MAX : static_cast<int32_t>(missing);
        int32_t got = 0;
        stream->vtbl->read(stream, bytes + done, ask, &got);
        // The count decides, not the read's result. As got starts at 0, a read that leaves it
        // alone fails here instead of looping forever.
        if (got != ask) {
            free(bytes);
            return -1;
        }
        done += got;
    }
    *buffer = bytes;
    *length = size;
    return 0;
}
