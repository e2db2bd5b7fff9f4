/*
 * Describes one JACK server through a client opened only for the query: its rate and buffer
 * length, then its audio output ports as sources and its input ports as sinks, each marked
 * physical or not. The client is closed before the result returns.
 */
#include "audio/jack/JackDeviceList.h"

#include <jack/jack.h>

#include "audio/jack/JackClient.h"

namespace dezimo::audio {
namespace {

constexpr const char* kListClientName = "dezimo-list";

std::vector<JackPortInfo> audioPorts(jack_client_t* client, unsigned long direction) {
    std::vector<JackPortInfo> ports;
    // A null name pattern matches every port of the audio type; when nothing matches, JACK returns
    // null and the list stays empty.
    const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction);
    if (names == nullptr) {
        return ports;
    }
    for (const char** name = names; *name != nullptr; ++name) {
        const jack_port_t* port = jack_port_by_name(client, *name);
        // A port that is gone by the time of the lookup counts as not physical.
        ports.push_back({*name, port != nullptr && (jack_port_flags(port) & JackPortIsPhysical) != 0});
    }
    jack_free(names);
    return ports;
}

}  // namespace

Result<JackServerInfo> listJackServer(const std::string& server) {
    const Result<jack_client_t*> opened = openJackClient(kListClientName, server);
    if (!opened) {
        return Error{opened.error()};
    }
    jack_client_t* client = opened.value();
    JackServerInfo info;
    info.server = server;
    info.sampleRate = static_cast<int>(jack_get_sample_rate(client));
    info.bufferLength = static_cast<int>(jack_get_buffer_size(client));
    info.sources = audioPorts(client, JackPortIsOutput);
    info.sinks = audioPorts(client, JackPortIsInput);
    jack_client_close(client);
    return info;
}

}  // namespace dezimo::audio
