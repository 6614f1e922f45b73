#pragma once
// One CLAP plug-in instance: the record the host holds a pointer to, the
// engine, and the parameter values on both sides of the spin lock.
//
// Threads: the audio thread owns `values` and the engine while the instance
// is active; the main thread owns them while it is inactive (no audio call
// runs then). The owner publishes `values` into `valuesPublished` at every
// edge that changed them, with a writer that never waits or fails
// (clap/values.h); the main thread's value and state calls read them there.
// A loaded state goes the other way, in `valuesLoaded` under the lock, which
// the audio thread only ever tries once per block edge.

#include <stdint.h>

#include "abi/clap.h"
#include "dsp/linked_engine.h"
#include "params/parameters.h"

struct ClapInstance {
    clap_plugin plugin;     // what the host sees; plugin_data points back here
    const clap_host* host;  // valid until destroy
    const clap_host_params* hostParams;  // the host's, or null; asked for at init
    LinkedEngine engine;
    float sampleRate;
    float values[kParameterCount];           // plain values in data order, the engine's targets
    float valuesPublished[kParameterCount];  // written by the owner of values, read by the main thread
    uint32_t publishedSequence;              // odd while valuesPublished is being written
    float valuesLoaded[kParameterCount];     // guarded by lock
    uint8_t lock;                            // core/spin_lock.h
    uint8_t stateLoaded;    // valuesLoaded holds a state for the audio thread (a locked flag)
    uint8_t valuesChanged;  // values moved since they were last published (owned like values)
    uint8_t initialized;
    uint8_t active;      // a locked flag: written on the main thread, read on the audio thread
    uint8_t processing;  // the audio thread's own
};

// The instance behind a host's plug-in pointer, or null for a null one.
inline ClapInstance* clapInstance(const clap_plugin* plugin) {
    return plugin ? static_cast<ClapInstance*>(plugin->plugin_data) : nullptr;
}

// The descriptor the factory offers and every instance points to.
extern const clap_plugin_descriptor clapDescriptor;

// A new instance, created and not initialised, for `host`; null when
// memory runs out.
const clap_plugin* clapCreateInstance(const clap_host* host);

// What emberdrive answers, slot by slot. Records and streams are the host's;
// a refusal changes no state.

// clap_plugin
// Puts the engine and both parameters at their defaults, and asks the host
// for its params extension. False when called a second time. [main thread, created]
bool clapInit(const clap_plugin* plugin);
// Frees the instance. [main thread, created or inactive]
void clapDestroy(const clap_plugin* plugin);
// Checks the rate as the VST3 set-up does (core/sample_rate.h) and refuses
// one it refuses; otherwise takes over a state loaded meanwhile and starts
// the engine settled on the current values, at that rate. The frame bounds
// do not matter: any block length runs. False when not initialised or
// already active. [main thread, inactive]
bool clapActivate(const clap_plugin* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
// Ends the activation; the values stay. [main thread, active]
void clapDeactivate(const clap_plugin* plugin);
// True while active. [audio thread, active and not processing]
bool clapStartProcessing(const clap_plugin* plugin);
// [audio thread, processing]
void clapStopProcessing(const clap_plugin* plugin);
// Clears the signal memory and settles the glides on the current values, as
// the VST3 processor's activation does. [audio thread, active]
void clapReset(const clap_plugin* plugin);
// Runs the block, split at its parameter events so each takes effect at its
// frame; an event at frame 0 acts as a VST3 change at the block's start. A
// block other than one mono 32-bit input and one mono 32-bit output, or any
// block while inactive, gets silence in every output the host gave (its
// events still taken). An output that is all exactly 0 is marked constant.
// ERROR only for a null record; CONTINUE_IF_NOT_QUIET otherwise.
// [audio thread, processing]
clap_process_status clapProcess(const clap_plugin* plugin, const clap_process* process);
// The audio ports, params and state tables; null for any other id.
// [any thread, from init on]
const void* clapGetExtension(const clap_plugin* plugin, const char* id);
// Nothing: the instance asks for no callback. [main thread, initialized]
void clapOnMainThread(const clap_plugin* plugin);

extern const clap_plugin_audio_ports clapAudioPorts;
extern const clap_plugin_params clapParams;
extern const clap_plugin_state clapState;
