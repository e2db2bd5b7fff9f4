#pragma once
// An X server of the test's own (Xvfb) for running the desktop program as a user runs it, on a
// display number Xvfb picks itself (-displayfd), so that parallel tests never share one. The
// server listens on its local socket only and is stopped with the object.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace dezimo::testing {

inline constexpr const char* kXvfbPath = "/usr/bin/Xvfb";

// In a test body: skips (or, with CI set, fails) the test when Xvfb is not installed.
#define DEZIMO_REQUIRE_XVFB()                                                   \
    do {                                                                        \
        if (::access(::dezimo::testing::kXvfbPath, X_OK) != 0) {                \
            if (std::getenv("CI") != nullptr) {                                 \
                FAIL() << "Xvfb is not installed (tools/setup.sh installs it)"; \
            }                                                                   \
            GTEST_SKIP() << "Xvfb is not installed";                            \
        }                                                                       \
    } while (false)

class XvfbDisplay {
public:
    // Starts Xvfb with one screen of `geometry` ("WIDTHxHEIGHTxDEPTH") and waits (up to ten
    // seconds) until it names its display.
    explicit XvfbDisplay(const std::string& geometry = "1280x720x24") {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);  // dup2 clears close-on-exec
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-nolisten",
                                         "tcp",  "-screen",    "0", geometry};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, kXvfbPath, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        std::string number;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && ::poll(&ready, 1, 10000) > 0 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(pipeEnds[0]);
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }
    ~XvfbDisplay() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace dezimo::testing
