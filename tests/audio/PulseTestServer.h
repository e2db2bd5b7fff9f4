#pragma once
// A real PulseAudio daemon for a test, with a null sink "test_sink" at 48000 Hz, two channels
// (its monitor "test_sink.monitor" records what is played into it), and a mono one,
// "mono_sink", in a runtime folder of its own. The constructor starts it and points the test's clients at it
// (PULSE_SERVER), the destructor stops it and removes the folder.
//
// A machine without pulseaudio cannot run these tests: they are skipped, and fail when the
// environment variable CI is set.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/QuietProcess.h"
#include "audio/TestAudioFiles.h"

namespace dezimo::testing {

#define DEZIMO_REQUIRE_PULSEAUDIO()                                                   \
    do {                                                                              \
        if (::access("/usr/bin/pulseaudio", X_OK) != 0) {                             \
            if (std::getenv("CI") != nullptr) {                                       \
                FAIL() << "pulseaudio is not installed (tools/setup.sh installs it)"; \
            }                                                                         \
            GTEST_SKIP() << "pulseaudio is not installed";                            \
        }                                                                             \
    } while (false)

class PulseTestServer {
public:
    PulseTestServer() {
        const std::string runtime = m_dir.file("");
        const std::string socket = m_dir.file("pulse/native");
        m_address = "unix:" + socket;
        std::vector<std::string> args = {"pulseaudio",
                                         "--daemonize=no",
                                         "--system=false",
                                         "--exit-idle-time=-1",
                                         "-n",
                                         "--disallow-exit",
                                         "--use-pid-file=no",
                                         "--load=module-null-sink sink_name=test_sink rate=48000 channels=2",
                                         "--load=module-null-sink sink_name=mono_sink rate=48000 channels=1",
                                         "--load=module-native-protocol-unix",
                                         "--load=module-always-sink"};
        std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime,
                                                "PATH=/usr/bin:/bin"};
        m_pid = spawnQuietly("/usr/bin/pulseaudio", std::move(args), std::move(environment));
        for (int attempt = 0; m_pid > 0 && attempt < 200 && !m_running; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            m_running = std::filesystem::exists(socket);
        }
        ::setenv("PULSE_SERVER", m_address.c_str(), 1);
    }
    ~PulseTestServer() { stop(SIGTERM); }

    bool running() const { return m_running; }
    // The value of PULSE_SERVER for clients: "unix:/path/native".
    const std::string& address() const { return m_address; }

    void stop(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            m_running = false;
        }
    }

private:
    ScratchDir m_dir;
    std::string m_address;
    pid_t m_pid = -1;
    bool m_running = false;
};

}  // namespace dezimo::testing
