#include "audio/jack/JackClient.h"

#include <mutex>

#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

constexpr int kTextServer = 50;      // "Cannot open the JACK server: "
constexpr int kTextCannotOpen = 51;  // "kann nicht geöffnet werden."

}  // namespace

Result<jack_client_t*> openJackClient(const char* name, const std::string& server) {
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
    });
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        name, static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, server.c_str());
    if (client == nullptr) {
        const std::string rest = GetText(kTextCannotOpen);  // empty where the first text says it all
        return Error{GetText(kTextServer) + server + (rest.empty() ? "" : " " + rest)};
    }
    return client;
}

}  // namespace dezimo::audio
