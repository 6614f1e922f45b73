#pragma once
// The input of a unit under test: a signal per channel, handed out slice by
// slice through the input callback (SetRenderCallback) or as the source
// unit of a connection (MakeConnection), which the unit pulls through the
// AudioToolbox stand-in. Every pull is recorded, so a test can see what the
// unit asked for.

#include <cstdint>
#include <vector>

#include "abi/audiounit.h"
#include "host/macho/audio_toolbox.h"

namespace host {

class AuSignalSource final : public macho::HostedAudioUnit {
public:
    // `channels` signals of one length; past their end the source gives zeros.
    AuSignalSource(std::vector<std::vector<float>> channels, double sampleRate);
    ~AuSignalSource();
    AuSignalSource(const AuSignalSource&) = delete;
    AuSignalSource& operator=(const AuSignalSource&) = delete;

    // What SetRenderCallback takes.
    AURenderCallbackStruct callback();
    // What MakeConnection takes, for input bus 0.
    AudioUnitConnection connection() const;
    AudioUnit handle() const { return handle_; }

    struct Pull {
        UInt32 bus;
        UInt32 frames;
        Float64 sampleTime;
        std::vector<UInt32> byteSizes;  // per buffer, as the unit passed them
        bool nullData;                  // the unit passed no buffers of its own
    };
    const std::vector<Pull>& pulls() const { return pulls_; }
    // From now on every pull answers `status` (noErr: the signal again).
    void failWith(OSStatus status) { failure_ = status; }
    // Back to the signal's first frame.
    void rewind() { position_ = 0; }
    // A new signal (any number of channels), from its first frame.
    void feed(std::vector<std::vector<float>> channels);

    OSStatus render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                    AudioBufferList* ioData) override;
    // The output StreamFormat (bus 0): what a connected unit adopts.
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                         UInt32* size) override;

private:
    static OSStatus inputProc(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                              UInt32 bus, UInt32 frames, AudioBufferList* ioData);

    std::vector<std::vector<float>> channels_;
    std::vector<std::vector<float>> own_;  // handed out when the unit passes no buffers
    double sampleRate_;
    size_t position_ = 0;
    OSStatus failure_ = noErr;
    std::vector<Pull> pulls_;
    AudioUnit handle_;
};

}  // namespace host
