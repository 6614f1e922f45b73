// An instance's life: init, activation, the processing state, reset, its
// extensions and its end.

#include "clap/instance.h"
#include "clap/text.h"
#include "clap/values.h"
#include "core/parameter_intake.h"
#include "core/sample_rate.h"
#include "core/spin_lock.h"
#include "module/platform.h"

// Takes an instance from init through activation and reset to its release, with flags deciding
// which calls are accepted. Init sets initialized once, activation requires it and sets active,
// and starting or resetting requires active. The host's main thread drives init and activation,
// while the audio thread reads active through the locked flag helpers.
bool clapInit(const clap_plugin* plugin) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || instance->initialized) return false;
    linkedEngineInitialize(&instance->engine, 1);
    parameterIntakeDefaults(&instance->engine, instance->values);
    // Value and state calls read the published copy, so the defaults must be there before the
    // first activation.
    clapPublishValues(instance);
    const clap_host* host = instance->host;
    if (host->get_extension)
        instance->hostParams = static_cast<const clap_host_params*>(host->get_extension(host, CLAP_EXT_PARAMS));
    instance->initialized = 1;
    return true;
}

void clapDestroy(const clap_plugin* plugin) {
    if (ClapInstance* instance = clapInstance(plugin)) free(instance);
}

bool clapActivate(const clap_plugin* plugin, double sampleRate, uint32_t, uint32_t) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || !instance->initialized || lockedFlag(&instance->active)) return false;
    // Checked before anything is stored, so a refused rate leaves the instance inactive and its
    // values untouched.
    if (!sampleRateIsUsable(sampleRate)) return false;
    instance->sampleRate = static_cast<float>(sampleRate);
    // No audio call runs while inactive; the lock only orders this against
    // the main thread's own earlier state calls.
    spinLockTake(&instance->lock);
    // A state loaded while inactive waits in valuesLoaded; taking it before the reset lets the
    // engine start settled on it instead of gliding there.
    clapTakeLoadedState(instance);
    spinLockRelease(&instance->lock);
    linkedEngineSetSampleRate(&instance->engine, instance->sampleRate);
    linkedEngineReset(&instance->engine);
    // Set last, because clapProcess runs the engine once this reads true.
    setLockedFlag(&instance->active, true);
    return true;
}

void clapDeactivate(const clap_plugin* plugin) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance) return;
    setLockedFlag(&instance->active, false);
    // Cleared here too, so the next activation begins as not processing even if no stop call came.
    instance->processing = 0;
}

bool clapStartProcessing(const clap_plugin* plugin) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || !lockedFlag(&instance->active)) return false;
    instance->processing = 1;
    return true;
}

void clapStopProcessing(const clap_plugin* plugin) {
    if (ClapInstance* instance = clapInstance(plugin)) instance->processing = 0;
}

void clapReset(const clap_plugin* plugin) {
    ClapInstance* instance = clapInstance(plugin);
    if (instance && lockedFlag(&instance->active)) linkedEngineReset(&instance->engine);
}

const void* clapGetExtension(const clap_plugin* plugin, const char* id) {
    if (!clapInstance(plugin) || !id) return nullptr;
    if (textEqual(id, CLAP_EXT_AUDIO_PORTS)) return &clapAudioPorts;
    if (textEqual(id, CLAP_EXT_PARAMS)) return &clapParams;
    if (textEqual(id, CLAP_EXT_STATE)) return &clapState;
    return nullptr;
}

void clapOnMainThread(const clap_plugin*) {}
