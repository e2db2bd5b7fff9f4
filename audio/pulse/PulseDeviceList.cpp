/*
 * Lists the server's info, sources and sinks over a connection made just for this. Three queries
 * run one after another, each started with the loop's lock held and waited out by `waitFor`, while
 * their callbacks fill one shared `Query` on the loop thread. The connection closes when the
 * function returns.
 */
#include "audio/pulse/PulseDeviceList.h"

#include "audio/pulse/PulseConnection.h"

namespace dezimo::audio {
namespace {

// Shared by the three callbacks: the loop to wake and the result they fill.
struct Query {
    pa_threaded_mainloop* loop;
    PulseServerInfo info;
};

template <typename DeviceInfo>
void addDevice(std::vector<PulseDeviceInfo>& list, const DeviceInfo* device, Query& query, int end) {
    // A list callback is called once per device and then once more with `end` nonzero and no
    // device; only that last call wakes the waiting owner. Null names and descriptions become
    // empty strings.
    if (end != 0 || device == nullptr) {
        pa_threaded_mainloop_signal(query.loop, 0);
        return;
    }
    list.push_back({device->name != nullptr ? device->name : "",
                    device->description != nullptr ? device->description : "", device->sample_spec.channels,
                    static_cast<int>(device->sample_spec.rate)});
}

}  // namespace

Result<PulseServerInfo> listPulseServer() {
    Result<std::unique_ptr<PulseConnection>> opened = PulseConnection::open("Dezimo device list");
    if (!opened) {
        return Error{opened.error()};
    }
    const PulseConnection& connection = *opened.value();
    Query query{connection.loop(), {}};
    PulseConnection::Lock lock(connection);
    connection.waitFor(pa_context_get_server_info(
        connection.context(),
        [](pa_context*, const pa_server_info* server, void* data) {
            auto& q = *static_cast<Query*>(data);
            // Without server info, the name and the default source stay empty.
            if (server != nullptr) {
                q.info.server = std::string(server->server_name) + " " + server->server_version;
                q.info.defaultSource =
                    server->default_source_name != nullptr ? server->default_source_name : "";
            }
            pa_threaded_mainloop_signal(q.loop, 0);
        },
        &query));
    connection.waitFor(pa_context_get_source_info_list(
        connection.context(),
        [](pa_context*, const pa_source_info* source, int end, void* data) {
            auto& q = *static_cast<Query*>(data);
            addDevice(q.info.sources, source, q, end);
        },
        &query));
    connection.waitFor(pa_context_get_sink_info_list(
        connection.context(),
        [](pa_context*, const pa_sink_info* sink, int end, void* data) {
            auto& q = *static_cast<Query*>(data);
            addDevice(q.info.sinks, sink, q, end);
        },
        &query));
    return std::move(query.info);
}

}  // namespace dezimo::audio
