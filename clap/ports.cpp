// The audio-ports extension: one mono input and one mono output, the main
// ports, that may share one buffer.

#include "clap/instance.h"

// Both ports have id 0; each names the other as its in-place pair.
static const clap_id portId = 0;

// One port on either side. [main thread, initialized]
static uint32_t portsCount(const clap_plugin* plugin, bool) { return clapInstance(plugin) ? 1 : 0; }

// The port at index 0 of either side; false, with nothing written, for any
// other. [main thread, initialized]
static bool portsGet(const clap_plugin* plugin, uint32_t index, bool isInput, clap_audio_port_info* info) {
    if (!clapInstance(plugin) || index != 0 || !info) return false;
    clap_audio_port_info port{};
    port.id = portId;
    const char* name = isInput ? "Input" : "Output";
    for (int i = 0; (port.name[i] = name[i]) != 0; ++i) {
    }
    port.flags = CLAP_AUDIO_PORT_IS_MAIN;
    port.channel_count = 1;
    port.port_type = CLAP_PORT_MONO;
    port.in_place_pair = portId;
    *info = port;
    return true;
}

const clap_plugin_audio_ports clapAudioPorts = {portsCount, portsGet};
