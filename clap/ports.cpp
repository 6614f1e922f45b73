// The audio-ports extension: one input and one output of the variant's
// channels, the main ports, that may share one buffer.

#include "clap/instance.h"
#include "clap/variant.h"

// Both ports have id 0; each names the other as its in-place pair.
static const clap_id portId = 0;

// One port on either side. [main thread, initialized]
static uint32_t portsCount(const clap_plugin* plugin, bool) { return clapInstance(plugin) ? 1 : 0; }

// The port at index 0 of either side; false, with nothing written, for any
// other. [main thread, initialized]
static bool portsGet(const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info) {
    const ClapInstance* instance = clapInstance(plugin);
    if (!instance || index != 0 || !info) return false;
    clap_audio_port_info port{};
    port.id = portId;
    const char* name = isInput ? "Input" : "Output";
    for (int i = 0; (port.name[i] = name[i]) != 0; ++i) {
    }
    port.flags = CLAP_AUDIO_PORT_IS_MAIN;
    port.channel_count = instance->variant->channels;
    port.port_type = instance->variant->portType;
    port.in_place_pair = portId;
    *info = port;
    return true;
}

const clap_plugin_audio_ports clapAudioPorts = {portsCount, portsGet};
