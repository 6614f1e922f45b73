#pragma once
// AudioToolbox as a loaded Audio Unit meets it here: the two calls an effect
// makes on the unit feeding its input (AudioUnitRender, AudioUnitGetProperty),
// answered by whatever the host published under that handle. A handle the
// host never published, or has withdrawn, ends the process with a message:
// a unit that passes anything but its source's handle is found at once.

#include <span>

#include "abi/audiounit.h"
#include "host/macho/system_imports.h"

namespace host::macho {

// What an AudioUnit handle stands for in this process: a unit the host runs
// (emberdrive through host/au, or a test's own source).
class HostedAudioUnit {
public:
    // AudioUnitRender on the handle.
    virtual OSStatus render(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* timeStamp, UInt32 bus,
                            UInt32 frames, AudioBufferList* ioData) = 0;
    // AudioUnitGetProperty on the handle.
    virtual OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData, UInt32* ioDataSize) = 0;

protected:
    ~HostedAudioUnit() = default;
};

// The handle that stands for `unit` until it is withdrawn; never dereferenced
// by anyone but this stand-in.
AudioUnit publishAudioUnit(HostedAudioUnit* unit);
void withdrawAudioUnit(AudioUnit handle);

// AudioToolbox's Mach-O symbols, as cmake/macos/AudioToolbox.tbd lists them.
std::span<const SystemImport> audioToolboxImports();

}  // namespace host::macho
