#pragma once
// A real JACK server for a test: `jackd -d dummy` under a name no other running test uses,
// started by the constructor and stopped by the destructor. The clients of the test find it
// through the name, which is also put in JACK_DEFAULT_SERVER.
//
// A machine without jackd cannot run these tests: they are skipped, and fail when the
// environment variable CI is set, so that a missing server never passes silently.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/QuietProcess.h"

namespace dezimo::testing {

inline std::string findJackd() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= folders.size()) {
        const std::size_t colon = folders.find(':', from);
        const std::string candidate =
            folders.substr(from, colon == std::string::npos ? std::string::npos : colon - from) + "/jackd";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string::npos) {
            break;
        }
        from = colon + 1;
    }
    return {};
}

// In a test body: skips (or, with CI set, fails) the test when jackd is not installed.
#define DEZIMO_REQUIRE_JACKD()                                                   \
    do {                                                                         \
        if (::dezimo::testing::findJackd().empty()) {                            \
            if (std::getenv("CI") != nullptr) {                                  \
                FAIL() << "jackd is not installed (tools/setup.sh installs it)"; \
            }                                                                    \
            GTEST_SKIP() << "jackd is not installed";                            \
        }                                                                        \
    } while (false)

class JackTestServer {
public:
    // Starts `jackd -n NAME -d dummy -r RATE -p PERIOD` and waits until a client can connect.
    //
    // libjack keeps a machine-wide registry of at most 8 server names and frees a name's entry
    // only when that name is used again, so a server that was killed would hold its entry for
    // good under a name of its own. The tests therefore take their names from a small pool,
    // "dezimo-test-0" to "dezimo-test-3", each held through a lock file for the server's
    // lifetime, so that tests running in parallel never share one.
    explicit JackTestServer(int rate = 48000, int period = 1024) {
        for (int attempt = 0; attempt < 600 && m_lock < 0; ++attempt) {
            for (int slot = 0; slot < kSlots && m_lock < 0; ++slot) {
                const std::string lockPath = "/tmp/dezimo-test-jack-" + std::to_string(slot) + ".lock";
                const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    m_lock = fd;
                    m_name = "dezimo-test-" + std::to_string(slot);
                } else if (fd >= 0) {
                    ::close(fd);
                }
            }
            if (m_lock < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (m_lock < 0) {
            return;
        }
        ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        const std::string jackd = findJackd();
        std::vector<std::string> args = {
            jackd, "-n", m_name, "-d", "dummy", "-r", std::to_string(rate), "-p", std::to_string(period)};
        m_pid = spawnQuietly(jackd, std::move(args));
        m_running = m_pid > 0 && waitUntilUp();
    }
    ~JackTestServer() {
        stop(SIGTERM);
        // A server or client that was killed leaves its shared memory and semaphores behind.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
            if (entry.path().filename().string().find("_" + m_name + "_") != std::string::npos) {
                std::filesystem::remove(entry.path(), ec);
            }
        }
        if (m_lock >= 0) {
            ::close(m_lock);
        }
    }

    const std::string& name() const { return m_name; }
    bool running() const { return m_running; }

    // Ends the server with `signal` and reaps it.
    void stop(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            m_running = false;
        }
    }

private:
    bool waitUntilUp() {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        for (int attempt = 0; attempt < 100; ++attempt) {
            jack_status_t status{};
            jack_client_t* client =
                jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                 &status, m_name.c_str());
            if (client != nullptr) {
                jack_client_close(client);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static constexpr int kSlots = 4;

    std::string m_name;
    int m_lock = -1;  // the lock file of the name's slot
    pid_t m_pid = -1;
    bool m_running = false;
};

}  // namespace dezimo::testing
