// The factory presets hosts list in their preset menus: "Default", number 0,
// every parameter at its default. FactoryPresets hands out an array of
// plain pointers to the instance's own AUPreset records (no callbacks: the
// array holds no references, hosts read the records while the unit is
// open); their names are made the first time a host needs them and kept
// until Close.

#include "au/properties.h"

namespace {

// By preset number.
const char* const factoryPresetNames[kAuFactoryPresetCount] = {"Default"};

// Every record with its number and name; false when a name could not be
// made (the ones made stay, for the next call).
bool madeFactoryPresets(AuInstance* instance) {
    for (uint32_t i = 0; i < kAuFactoryPresetCount; ++i) {
        AUPreset& preset = instance->factoryPresets[i];
        if (preset.presetName) continue;
        preset.presetNumber = static_cast<SInt32>(i);
        preset.presetName = auCopyString(factoryPresetNames[i]);
        if (!preset.presetName) return false;
    }
    return true;
}

}  // namespace

OSStatus auCopyFactoryPresets(AuInstance* instance, CFArrayRef* out) {
    if (!madeFactoryPresets(instance)) return kAudio_MemFullError;
    const void* records[kAuFactoryPresetCount];
    for (uint32_t i = 0; i < kAuFactoryPresetCount; ++i) records[i] = &instance->factoryPresets[i];
    *out = CFArrayCreate(nullptr, records, kAuFactoryPresetCount, nullptr);
    return *out ? noErr : kAudio_MemFullError;
}

// The values go in as SetParameter's do, so the render thread glides to
// them from the next slice on.
OSStatus auSelectFactoryPreset(AuInstance* instance, SInt32 number) {
    if (number < 0 || static_cast<uint32_t>(number) >= kAuFactoryPresetCount) return kAudioUnitErr_InvalidPropertyValue;
    if (!madeFactoryPresets(instance)) return kAudio_MemFullError;
    for (int32_t j = 0; j < kParameterCount; ++j)
        auIntakeValue(instance, j, static_cast<float>(parameterInData[j].defaultValue));
    const AUPreset& preset = instance->factoryPresets[number];
    CFRetain(preset.presetName);
    if (instance->presetName) CFRelease(instance->presetName);
    instance->presetName = preset.presetName;
    instance->presetNumber = number;
    return noErr;
}

void auReleaseFactoryPresets(AuInstance* instance) {
    for (AUPreset& preset : instance->factoryPresets) {
        if (preset.presetName) CFRelease(preset.presetName);
        preset.presetName = nullptr;
    }
}
