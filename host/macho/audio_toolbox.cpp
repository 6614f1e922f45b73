/*
 * Answers two AudioToolbox calls in-process by forwarding them to units the host has published.
 * Publishing makes a handle and enters it in a map guarded by a shared mutex; each call looks its
 * handle up there and runs the unit's own method. An unknown handle aborts the process.
 */
#include "host/macho/audio_toolbox.h"

#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace host::macho {
namespace {

[[noreturn]] void die(const char* function, const char* why) {
    fprintf(stderr, "emberdrive AudioToolbox stand-in: %s: %s\n", function, why);
    abort();
}

// A handle is the address of a byte of its own, so that no two units, alive
// or withdrawn in turn, are mistaken for each other while both are known.
struct Handle {
    char byte;
};

// A local static is built on first use, so callers do not depend on the order of static
// initialisation.
std::shared_mutex& lock() {
    static std::shared_mutex mutex;
    return mutex;
}

std::unordered_map<AudioUnit, HostedAudioUnit*>& published() {
    static std::unordered_map<AudioUnit, HostedAudioUnit*> units;
    return units;
}

// The lock covers only the lookup, so a unit may make further calls here while rendering. The unit
// must stay alive until calls already under way return.
HostedAudioUnit& hosted(const char* function, AudioUnit handle) {
    std::shared_lock guard(lock());
    const auto found = published().find(handle);
    if (found == published().end()) die(function, "not the handle of a unit the host runs");
    return *found->second;
}

}  // namespace

AudioUnit publishAudioUnit(HostedAudioUnit* unit) {
    auto handle = reinterpret_cast<AudioUnit>(new Handle{});
    std::unique_lock guard(lock());
    published()[handle] = unit;
    return handle;
}

void withdrawAudioUnit(AudioUnit handle) {
    std::unique_lock guard(lock());
    // Erasing comes before the delete, so a pointer that is not in the map aborts and is never
    // freed.
    if (published().erase(handle) != 1) die("withdrawAudioUnit", "a handle never published");
    delete reinterpret_cast<Handle*>(handle);
}

}  // namespace host::macho

using namespace host::macho;

extern "C" {

OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp,
                         UInt32 bus, UInt32 frames, AudioBufferList* ioData) {
    return hosted("AudioUnitRender", unit).render(ioActionFlags, timeStamp, bus, frames, ioData);
}

OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              void* outData, UInt32* ioDataSize) {
    return hosted("AudioUnitGetProperty", unit).getProperty(id, scope, element, outData, ioDataSize);
}

}  // extern "C"

namespace host::macho {
namespace {

template <class Function>
void* address(Function* function) {
    return reinterpret_cast<void*>(function);
}

// Mach-O puts an underscore before C symbol names, so the entries carry it too.
const std::array<SystemImport, 2> imports{{
    {"_AudioUnitGetProperty", address(&AudioUnitGetProperty)},
    {"_AudioUnitRender", address(&AudioUnitRender)},
}};

}  // namespace

std::span<const SystemImport> audioToolboxImports() { return imports; }

}  // namespace host::macho
