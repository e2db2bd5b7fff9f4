#pragma once
// A real Art-Net node for a test: OLA's olad, run as the olad user with a configuration folder
// of its own in which only the Art-Net plugin is enabled and its first input port (Art-Net
// Port-Address 0:0:1) is patched to OLA universe 1. Its HTTP API on 127.0.0.1:kHttpPort reads the
// universe's DMX values back. The constructor starts it, the destructor stops it.
//
// A machine without olad cannot run these tests: they are skipped, and fail when the environment
// variable CI is set.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/UniqueFd.h"
#include "tests/audio/QuietProcess.h"
#include "tests/audio/TestAudioFiles.h"

namespace dezimo::testing {

#define DEZIMO_REQUIRE_OLAD()                                                        \
    do {                                                                             \
        if (::access("/usr/bin/olad", X_OK) != 0 || ::getpwnam("olad") == nullptr) { \
            if (std::getenv("CI") != nullptr) {                                      \
                FAIL() << "olad is not installed (tools/setup.sh installs ola)";     \
            }                                                                        \
            GTEST_SKIP() << "olad is not installed";                                 \
        }                                                                            \
    } while (false)

class OlaTestServer {
public:
    static constexpr int kHttpPort = 19090;
    static constexpr int kRpcPort = 19010;

    OlaTestServer() {
        const std::string config = m_dir.file("");
        for (const char* plugin :
             {"dummy",   "e131",    "espnet",           "ftdidmx", "gpio",     "karate",   "kinet",
              "milinst", "opendmx", "openpixelcontrol", "osc",     "pathport", "renard",   "sandnet",
              "shownet", "spi",     "stageprofi",       "uartdmx", "usbdmx",   "usbserial"}) {
            std::ofstream(m_dir.file(std::string("ola-") + plugin + ".conf")) << "enabled = false\n";
        }
        std::ofstream(m_dir.file("ola-artnet.conf")) << "enabled = true\nnet = 0\nsubnet = 0\n"
                                                        "use_limited_broadcast = false\n";
        std::ofstream(m_dir.file("ola-port.conf")) << "2-1-I-0 = 1\n";
        const passwd* olad = ::getpwnam("olad");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(config)) {
            (void)::chown(entry.path().c_str(), olad->pw_uid, olad->pw_gid);
        }
        (void)::chown(config.c_str(), olad->pw_uid, olad->pw_gid);
        m_pid = spawnQuietly("/usr/bin/setpriv",
                             {"setpriv", "--reuid=olad", "--regid=olad", "--clear-groups", "/usr/bin/olad",
                              "--no-register-with-dns-sd", "-c", config, "-p", std::to_string(kHttpPort),
                              "-r", std::to_string(kRpcPort)});
        for (int attempt = 0; m_pid > 0 && attempt < 100 && !m_running; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto body = httpGet("/get_dmx?u=1");
            m_lastAnswer = body.value_or("(no answer)");
            m_running = body && body->find("\"dmx\"") != std::string::npos &&
                        body->find("doesn't exist") == std::string::npos;
        }
    }
    ~OlaTestServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool running() const { return m_running; }
    // olad's last answer while it was starting, for the failure message.
    const std::string& lastAnswer() const { return m_lastAnswer; }

    // The values of universe 1 (`/get_dmx?u=1`: 512 once a frame arrived, none before), or
    // nothing when olad does not answer.
    static std::optional<std::vector<int>> dmx() {
        const auto body = httpGet("/get_dmx?u=1");
        if (!body) {
            return std::nullopt;
        }
        const auto open = body->find('[');
        const auto close = body->find(']', open);
        if (open == std::string::npos || close == std::string::npos) {
            return std::nullopt;
        }
        std::vector<int> values;
        const std::string list = body->substr(open + 1, close - open - 1);
        for (std::size_t pos = list.find_first_not_of(" \n"); pos < list.size();) {
            std::size_t used = 0;
            values.push_back(std::stoi(list.substr(pos), &used));
            pos += used + 1;
        }
        return values;
    }

private:
    // A plain HTTP/1.0 GET on 127.0.0.1:kHttpPort; the body, or nothing.
    static std::optional<std::string> httpGet(const std::string& path) {
        UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(kHttpPort);
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            return std::nullopt;
        }
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size())) {
            return std::nullopt;
        }
        std::string response;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::recv(fd.get(), buffer, sizeof buffer, 0)) > 0) {
            response.append(buffer, static_cast<std::size_t>(got));
        }
        const auto bodyStart = response.find("\r\n\r\n");
        if (bodyStart == std::string::npos) {
            return std::nullopt;
        }
        return response.substr(bodyStart + 4);
    }

    ScratchDir m_dir;
    pid_t m_pid = -1;
    bool m_running = false;
    std::string m_lastAnswer;
};

}  // namespace dezimo::testing
