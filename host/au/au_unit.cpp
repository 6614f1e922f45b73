/*
 * Loads an Audio Unit component from its bundle and opens instances of it for a host to drive.
 * AuComponent::load reads Info.plist, opens the executable it names and finds the factory;
 * AuUnit::open calls that factory, publishes a handle, opens the plug-in and looks up its methods
 * once. The calls on a unit then go through that table, with the plug-in pointer as first
 * argument. Component code must stay loaded while a unit exists, since the table and the plug-in
 * point into it.
 */
#include "host/au/au_unit.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/macho/macho_loader.h"

namespace host {
namespace {

// A four-character code from the plist's 4-character string.
bool fourCharCode(const PlistValue& entry, const char* key, OSType& code, std::string* error) {
    // The length is counted in bytes, so a shorter code must already be padded to four in the
    // plist.
    const std::string* text = entry.findString(key);
    if (!text || text->size() != 4) {
        if (error) *error = std::string("the AudioComponents entry has no four-character ") + key;
        return false;
    }
    code = 0;
    // The first character ends up in the top byte: "aufx" becomes 0x61756678. Reading it as
    // unsigned char keeps a byte of 0x80 or more from sign-extending over the characters already
    // packed.
    for (unsigned char c : *text) code = code << 8 | c;
    return true;
}

// Goes through void (*)() as a neutral function type between two unrelated prototypes. The cast
// converts nothing at the call, so To must be the prototype the function really has.
template <class To, class From>
To functionCast(From function) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

// Every selector a host may ask an effect for (abi/audiounit.h).
constexpr SInt16 kSelectors[] = {kAudioUnitInitializeSelect,
                                 kAudioUnitUninitializeSelect,
                                 kAudioUnitGetPropertyInfoSelect,
                                 kAudioUnitGetPropertySelect,
                                 kAudioUnitSetPropertySelect,
                                 kAudioUnitGetParameterSelect,
                                 kAudioUnitSetParameterSelect,
                                 kAudioUnitResetSelect,
                                 kAudioUnitAddPropertyListenerSelect,
                                 kAudioUnitRemovePropertyListenerSelect,
                                 kAudioUnitRenderSelect,
                                 kAudioUnitAddRenderNotifySelect,
                                 kAudioUnitRemoveRenderNotifySelect,
                                 kAudioUnitScheduleParametersSelect,
                                 kAudioUnitRemovePropertyListenerWithUserDataSelect,
                                 kAudioUnitComplexRenderSelect,
                                 kAudioUnitProcessSelect,
                                 kAudioUnitProcessMultipleSelect};

}  // namespace

// Each failure returns null and drops the half-built component; `error` may be null when the
// caller wants no reason.
std::unique_ptr<AuComponent> AuComponent::load(const std::string& bundle, std::string* error) {
    namespace fs = std::filesystem;
    std::unique_ptr<AuComponent> component(new AuComponent);
    const fs::path contents = fs::path(bundle) / "Contents";
    std::ifstream file(contents / "Info.plist", std::ios::binary);
    if (!file) {
        if (error) *error = "no Contents/Info.plist in " + bundle;
        return nullptr;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string reason;
    std::optional<PlistValue> plist = parsePlist(text.str(), &reason);
    if (!plist || plist->kind != PlistValue::Kind::dict) {
        if (error) *error = "Info.plist of " + bundle + " does not parse: " + reason;
        return nullptr;
    }
    // Moved into the component before the lookups, because the pointers and references taken below
    // point into this tree. It must not be replaced while they are in use.
    component->plist_ = std::move(*plist);
    const PlistValue* components = component->plist_.find("AudioComponents");
    const std::string* executable = component->plist_.findString("CFBundleExecutable");
    // Exactly one entry is accepted, since a component holds a single description, name and
    // factory.
    if (!components || components->kind != PlistValue::Kind::array || components->array.size() != 1 || !executable) {
        if (error) *error = "Info.plist needs CFBundleExecutable and exactly one AudioComponents entry";
        return nullptr;
    }
    const PlistValue& entry = components->array[0];
    AudioComponentDescription& description = component->description_;
    // The chain stops at the first bad key, so the error names that key and is not overwritten by
    // a later one.
    if (!fourCharCode(entry, "type", description.componentType, error) ||
        !fourCharCode(entry, "subtype", description.componentSubType, error) ||
        !fourCharCode(entry, "manufacturer", description.componentManufacturer, error))
        return nullptr;
    const std::string* name = entry.findString("name");
    const std::string* factory = entry.findString("factoryFunction");
    const PlistValue* version = entry.find("version");
    if (!name || !factory || !version || version->kind != PlistValue::Kind::integer) {
        if (error) *error = "the AudioComponents entry lacks name, factoryFunction or an integer version";
        return nullptr;
    }
    component->name_ = *name;
    component->version_ = UInt32(version->integer);
    // The image is kept in the component because the factory pointer, and the code of the units it
    // makes, lie inside it.
    component->library_ = openMachO((contents / "MacOS" / *executable).string(), error);
    if (!component->library_) return nullptr;
    component->factory_ =
        reinterpret_cast<AudioComponentFactoryFunction>(component->library_->symbol(factory->c_str()));
    if (!component->factory_) {
        if (error) *error = "the executable does not export " + *factory;
        return nullptr;
    }
    return component;
}

// Builds a component from a factory already at hand, without reading a bundle or opening an image.
AuComponent::AuComponent(AudioComponentFactoryFunction factory, const AudioComponentDescription& description,
                         std::string name, UInt32 version)
    : factory_(factory), description_(description), name_(std::move(name)), version_(version) {}

AuComponent::~AuComponent() = default;

// The sizes per packet and per frame cover one channel's 32-bit sample, whatever the channel
// count: two channels still give 4 bytes, each channel having its own buffer. This matches the
// buffer lists renderSlices builds, with one channel and frames * 4 bytes in each buffer.
AudioStreamBasicDescription canonicalFormat(uint32_t channels, double sampleRate) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsCanonicalFloat;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    return format;
}

std::unique_ptr<AuUnit> AuUnit::open(const AuComponent& component, OSStatus* status) {
    // Set in advance for the early return below, where no plug-in call has supplied a status.
    if (status) *status = kAudio_ParamError;
    AudioComponentPlugInInterface* plugin = component.factory()(&component.description());
    if (!plugin || !plugin->Open || !plugin->Close || !plugin->Lookup) return nullptr;
    std::unique_ptr<AuUnit> unit(new AuUnit);
    // Published before Open, which receives the handle, so the plug-in can already use it during
    // that call.
    unit->handle_ = macho::publishAudioUnit(unit.get());
    const OSStatus opened = plugin->Open(plugin, unit->handle_);
    if (status) *status = opened;
    // The handle is cleared after withdrawal so that the destructor does not withdraw it a second
    // time. plugin_ is still null here, so the destructor does not call Close either.
    if (opened != noErr) {
        macho::withdrawAudioUnit(unit->handle_);
        unit->handle_ = nullptr;
        return nullptr;
    }
    // From here on the destructor owes the plug-in a Close.
    unit->plugin_ = plugin;
    // Apple's callee takes a narrow argument as its caller widened it: for a
    // Mach-O image the selector goes in as a full 32-bit word. Code built
    // for this system is called through its own prototype.
    const auto widened = functionCast<AudioComponentMethod (*)(int32_t)>(plugin->Lookup);
    // Selectors the plug-in does not know are left out of the table; a later call to such a method
    // answers kAudio_UnimplementedError without entering the plug-in.
    for (SInt16 selector : kSelectors) {
        const AudioComponentMethod found = component.machO() ? widened(int32_t(selector)) : plugin->Lookup(selector);
        if (found) unit->methods_.emplace_back(selector, found);
    }
    return unit;
}

// Close runs first, so the handle is still published while the plug-in shuts down. The component
// must still be alive at this point, because Close is code in its image.
AuUnit::~AuUnit() {
    if (plugin_) plugin_->Close(plugin_);
    if (handle_) macho::withdrawAudioUnit(handle_);
}

// A linear search is enough for a table of at most 18 entries.
AudioComponentMethod AuUnit::method(SInt16 selector) const {
    for (auto [known, found] : methods_)
        if (known == selector) return found;
    return nullptr;
}

// Also answers for ComplexRender, Process and ProcessMultiple, which are looked up but have no
// calling method below.
bool AuUnit::has(SInt16 selector) const { return method(selector) != nullptr; }

// Each method through its own prototype, never the variadic one.
#define AU_CALL(Proc, selector, ...)                                               \
    do {                                                                           \
        const AudioComponentMethod found = method(selector);                       \
        if (!found) return kAudio_UnimplementedError;                              \
        return functionCast<Proc>(found)(plugin_ __VA_OPT__(, ) __VA_ARGS__);      \
    } while (0)

// AU_CALL returns from the enclosing method on both of its paths, so nothing after it would run.
// With no further arguments, __VA_OPT__ drops the comma and only the plug-in pointer is passed.
OSStatus AuUnit::initialize() { AU_CALL(AudioUnitInitializeProc, kAudioUnitInitializeSelect); }
OSStatus AuUnit::uninitialize() { AU_CALL(AudioUnitUninitializeProc, kAudioUnitUninitializeSelect); }
OSStatus AuUnit::getPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32* size,
                                 Boolean* writable) {
    AU_CALL(AudioUnitGetPropertyInfoProc, kAudioUnitGetPropertyInfoSelect, id, scope, element, size, writable);
}
OSStatus AuUnit::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                             UInt32* size) {
    AU_CALL(AudioUnitGetPropertyProc, kAudioUnitGetPropertySelect, id, scope, element, data, size);
}
OSStatus AuUnit::setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                             UInt32 size) {
    AU_CALL(AudioUnitSetPropertyProc, kAudioUnitSetPropertySelect, id, scope, element, data, size);
}
OSStatus AuUnit::addPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon) {
    AU_CALL(AudioUnitAddPropertyListenerProc, kAudioUnitAddPropertyListenerSelect, id, proc, refCon);
}
// Identifies the listener by procedure alone, so it cannot say which of two registrations with
// different refCon values is meant. The variant below passes refCon as well.
OSStatus AuUnit::removePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc) {
    AU_CALL(AudioUnitRemovePropertyListenerProc, kAudioUnitRemovePropertyListenerSelect, id, proc);
}
OSStatus AuUnit::removePropertyListenerWithUserData(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                                    void* refCon) {
    AU_CALL(AudioUnitRemovePropertyListenerWithUserDataProc, kAudioUnitRemovePropertyListenerWithUserDataSelect, id,
            proc, refCon);
}
OSStatus AuUnit::addRenderNotify(AURenderCallback proc, void* refCon) {
    AU_CALL(AudioUnitAddRenderNotifyProc, kAudioUnitAddRenderNotifySelect, proc, refCon);
}
OSStatus AuUnit::removeRenderNotify(AURenderCallback proc, void* refCon) {
    AU_CALL(AudioUnitRemoveRenderNotifyProc, kAudioUnitRemoveRenderNotifySelect, proc, refCon);
}
OSStatus AuUnit::getParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              Float32* value) {
    AU_CALL(AudioUnitGetParameterProc, kAudioUnitGetParameterSelect, id, scope, element, value);
}
OSStatus AuUnit::setParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, Float32 value,
                              UInt32 bufferOffset) {
    AU_CALL(AudioUnitSetParameterProc, kAudioUnitSetParameterSelect, id, scope, element, value, bufferOffset);
}
OSStatus AuUnit::scheduleParameters(const AudioUnitParameterEvent* events, UInt32 count) {
    AU_CALL(AudioUnitScheduleParametersProc, kAudioUnitScheduleParametersSelect, events, count);
}
OSStatus AuUnit::renderSlice(AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp, UInt32 bus,
                             UInt32 frames, AudioBufferList* ioData) {
    AU_CALL(AudioUnitRenderProc, kAudioUnitRenderSelect, flags, timeStamp, bus, frames, ioData);
}
OSStatus AuUnit::reset(AudioUnitScope scope, AudioUnitElement element) {
    AU_CALL(AudioUnitResetProc, kAudioUnitResetSelect, scope, element);
}

#undef AU_CALL

// Sets bus 0 on both sides to the same rate, input first. If the input is refused the output is
// not tried; if the output is refused the new input format stays in place.
OSStatus AuUnit::setFormats(uint32_t inChannels, uint32_t outChannels, double sampleRate) {
    const OSStatus input =
        set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, canonicalFormat(inChannels, sampleRate));
    if (input != noErr) return input;
    return set(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, canonicalFormat(outChannels, sampleRate));
}

// Static, so that it fits the listener prototype; refCon carries the AuUnit that listen
// registered. The handle is stored as the plug-in passed it, so a caller can compare it with the
// published one. Notifications are kept in order of arrival, repeats included.
void AuUnit::recordChange(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                          AudioUnitElement element) {
    static_cast<AuUnit*>(refCon)->changes_.push_back({unit, id, scope, element});
}

// Registers this object's address, so the AuUnit must stay where it is while the plug-in can
// notify it. Calling this twice for one property passes the same procedure and refCon twice.
OSStatus AuUnit::listen(AudioUnitPropertyID id) { return addPropertyListener(id, &recordChange, this); }

}  // namespace host
