#pragma once
// An Audio Unit (version 2) as a host drives it: the component (a
// ".component" bundle read through the Mach-O loader, or a factory linked
// into this program), and instances made by its factory, opened with a
// handle the AudioToolbox stand-in knows, every method called through its
// exact prototype.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abi/audiounit.h"
#include "host/au/plist.h"
#include "host/macho/audio_toolbox.h"
#include "host/macho/library.h"

namespace host {

class AuComponent {
public:
    // Reads the bundle's Contents/Info.plist, takes its one AudioComponents
    // entry, loads Contents/MacOS/<CFBundleExecutable> (this processor's
    // slice) and finds the entry's factoryFunction. Null with one line in
    // `error` on failure.
    static std::unique_ptr<AuComponent> load(const std::string& bundle, std::string* error);
    // A factory linked into this program, registered as `description`.
    AuComponent(AudioComponentFactoryFunction factory, const AudioComponentDescription& description,
                std::string name, UInt32 version);
    ~AuComponent();

    AudioComponentFactoryFunction factory() const { return factory_; }
    const AudioComponentDescription& description() const { return description_; }
    const std::string& name() const { return name_; }  // "Maker: Product"
    UInt32 version() const { return version_; }
    // The Info.plist of a loaded bundle (empty for a linked factory).
    const PlistValue& infoPlist() const { return plist_; }
    // Whether the code is a Mach-O image, built for Apple's calling convention.
    bool machO() const { return library_ != nullptr; }

private:
    AuComponent() = default;

    std::unique_ptr<Library> library_;
    PlistValue plist_;
    AudioComponentFactoryFunction factory_ = nullptr;
    AudioComponentDescription description_{};
    std::string name_;
    UInt32 version_ = 0;
};

// The unit's canonical stream format: float32, one channel per buffer.
AudioStreamBasicDescription canonicalFormat(uint32_t channels, double sampleRate);

// One property change a unit announced to a listener.
struct PropertyChange {
    AudioUnit unit;
    AudioUnitPropertyID id;
    AudioUnitScope scope;
    AudioUnitElement element;
};

class AuUnit final : public macho::HostedAudioUnit {
public:
    // The factory with the component's description, then Open with this
    // instance's handle. Null when the factory gives nothing or Open fails
    // (the unit has then freed its record itself); `*status` says which.
    static std::unique_ptr<AuUnit> open(const AuComponent& component, OSStatus* status = nullptr);
    // Close, and the handle withdrawn.
    ~AuUnit();
    AuUnit(const AuUnit&) = delete;
    AuUnit& operator=(const AuUnit&) = delete;

    AudioUnit handle() const { return handle_; }
    // Whether Lookup gives a method for `selector`.
    bool has(SInt16 selector) const;

    // The methods; kAudio_UnimplementedError where Lookup gave none.
    OSStatus initialize();
    OSStatus uninitialize();
    OSStatus getPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32* size,
                             Boolean* writable);
    // (Also AudioUnitGetProperty on handle().)
    OSStatus getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                         UInt32* size) override;
    OSStatus setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         UInt32 size);
    OSStatus addPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);
    OSStatus removePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc);
    OSStatus removePropertyListenerWithUserData(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                                void* refCon);
    OSStatus addRenderNotify(AURenderCallback proc, void* refCon);
    OSStatus removeRenderNotify(AURenderCallback proc, void* refCon);
    OSStatus getParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32* value);
    OSStatus setParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32 value,
                          UInt32 bufferOffset);
    OSStatus scheduleParameters(const AudioUnitParameterEvent* events, UInt32 count);
    OSStatus renderSlice(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32 bus,
                         UInt32 frames, AudioBufferList* ioData);
    OSStatus reset(AudioUnitScope scope, AudioUnitElement element);

    // A fixed-size property into `value`; `*written` (if given) gets the
    // size the unit wrote back.
    template <class T>
    OSStatus get(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, T& value,
                 UInt32* written = nullptr) {
        UInt32 size = sizeof(T);
        const OSStatus status = getProperty(id, scope, element, &value, &size);
        if (written) *written = size;
        return status;
    }
    template <class T>
    OSStatus set(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const T& value) {
        return setProperty(id, scope, element, &value, sizeof(T));
    }
    // Both sides' StreamFormat at `channels` and `sampleRate`; the first
    // refusal is returned.
    OSStatus setFormats(uint32_t inChannels, uint32_t outChannels, double sampleRate);

    // Records every change of `id` the unit announces into changes().
    OSStatus listen(AudioUnitPropertyID id);
    const std::vector<PropertyChange>& changes() const { return changes_; }

    // HostedAudioUnit: AudioUnitRender and AudioUnitGetProperty on handle().
    OSStatus render(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
                    AudioBufferList* ioData) override {
        return renderSlice(flags, timeStamp, bus, frames, ioData);
    }

private:
    AuUnit() = default;
    AudioComponentMethod method(SInt16 selector) const;
    static void recordChange(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                             AudioUnitElement element);

    AudioComponentPlugInInterface* plugin_ = nullptr;
    AudioUnit handle_ = nullptr;
    std::vector<std::pair<SInt16, AudioComponentMethod>> methods_;
    std::vector<PropertyChange> changes_;
};

}  // namespace host
