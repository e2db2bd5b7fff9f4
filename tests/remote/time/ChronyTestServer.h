#pragma once
// A real time server for a test: chrony's chronyd on 127.0.0.1:kPort, which does not touch the
// system clock (-x) and serves its own clock as a local reference, shifted by `offset` seconds
// through libfaketime (e.g. "+30", "-0.2"). The constructor starts it, the destructor stops it.
//
// A machine without chronyd or libfaketime cannot run these tests: they are skipped, and fail
// when the environment variable CI is set.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "remote/time/Sntp.h"
#include "tests/audio/QuietProcess.h"
#include "tests/audio/TestAudioFiles.h"

namespace dezimo::testing {

inline constexpr const char* kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

#define DEZIMO_REQUIRE_CHRONY()                                                                           \
    do {                                                                                                  \
        if (::access("/usr/sbin/chronyd", X_OK) != 0 || ::access(testing::kFakeTimeLibrary, R_OK) != 0) { \
            if (std::getenv("CI") != nullptr) {                                                           \
                FAIL() << "chronyd or libfaketime is missing (tools/setup.sh installs them)";             \
            }                                                                                             \
            GTEST_SKIP() << "chronyd or libfaketime is missing";                                          \
        }                                                                                                 \
    } while (false)

class ChronyTestServer {
public:
    static constexpr std::uint16_t kPort = 11123;

    explicit ChronyTestServer(const std::string& offset) {
        const std::string config = m_dir.file("chrony.conf");
        std::ofstream(config) << "port " << kPort << "\nbindaddress 127.0.0.1\nallow 127.0.0.1\n"
                              << "local stratum 8\ncmdport 0\nclockprecision 0.000001\n"
                              << "pidfile " << m_dir.file("chronyd.pid") << "\n"
                              << "driftfile " << m_dir.file("drift") << "\n";
        m_pid = spawnQuietly("/usr/sbin/chronyd", {"chronyd", "-x", "-d", "-u", "root", "-f", config},
                             {std::string("LD_PRELOAD=") + kFakeTimeLibrary, "FAKETIME=" + offset,
                              "PATH=/usr/sbin:/usr/bin:/bin"});
        SystemClock clock;
        for (int attempt = 0; m_pid > 0 && attempt < 50 && !m_running; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_running = querySntp("127.0.0.1", kPort, 100, clock).ok();
        }
    }
    ~ChronyTestServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool running() const { return m_running; }

private:
    ScratchDir m_dir;
    pid_t m_pid = -1;
    bool m_running = false;
};

}  // namespace dezimo::testing
