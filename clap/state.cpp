// The state extension: the VST3 processor's 8 bytes (core/state_format.h),
// Gain and Bias as little-endian floats. Both calls run on the main thread:
// a save reads the values the audio thread published (clap/values.h), a
// load leaves its values under the lock, and the audio thread takes them
// over at its next block edge.

#include "clap/instance.h"
#include "clap/values.h"
#include "core/parameter_intake.h"
#include "core/spin_lock.h"
#include "core/state_format.h"

// Writes in a loop, since a host may take fewer bytes than offered; a
// stream that takes none or answers an error or more than it was given ends
// the save as failed.
static bool writeAll(const clap_ostream* stream, const unsigned char* bytes, uint64_t size) {
    uint64_t done = 0;
    while (done < size) {
        const int64_t wrote = stream->write(stream, bytes + done, size - done);
        if (wrote <= 0 || static_cast<uint64_t>(wrote) > size - done) return false;
        done += static_cast<uint64_t>(wrote);
    }
    return true;
}

// The values get_value answers, as 8 bytes. [main thread, initialized]
static bool stateSave(const clap_plugin* plugin, const clap_ostream* stream) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || !stream || !stream->write) return false;
    float snapshot[kParameterCount];
    clapCurrentValues(instance, snapshot);
    unsigned char bytes[kStateSize];
    stateEncode(snapshot, bytes);
    return writeAll(stream, bytes, kStateSize);
}

// Reads up to one byte more than a state holds, until the stream ends: true
// when it held exactly kStateSize bytes. An error, or an answer of more
// than was asked, fails the read.
static bool readState(const clap_istream* stream, unsigned char (&bytes)[kStateSize + 1]) {
    uint64_t got = 0;
    while (got < sizeof bytes) {
        const int64_t read = stream->read(stream, bytes + got, sizeof bytes - got);
        if (read == 0) break;
        if (read < 0 || static_cast<uint64_t>(read) > sizeof bytes - got) return false;
        got += static_cast<uint64_t>(read);
    }
    return got == kStateSize;
}

// Anything but exactly 8 bytes, or a NaN in them, is refused with nothing
// changed. Values are brought into range, and the host is told that they
// changed without an event of its own. [main thread, initialized]
static bool stateLoad(const clap_plugin* plugin, const clap_istream* stream) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || !instance->initialized || !stream || !stream->read) return false;
    unsigned char bytes[kStateSize + 1];
    float stored[kParameterCount];
    if (!readState(stream, bytes) || !stateDecode(bytes, stored)) return false;
    spinLockTake(&instance->lock);
    for (int32_t j = 0; j < kParameterCount; ++j) instance->valuesLoaded[j] = parameterFromState(j, stored[j]);
    setLockedFlag(&instance->stateLoaded, true);
    spinLockRelease(&instance->lock);
    const clap_host_params* hostParams = instance->hostParams;
    if (hostParams && hostParams->rescan) hostParams->rescan(instance->host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

const clap_plugin_state clapState = {stateSave, stateLoad};
