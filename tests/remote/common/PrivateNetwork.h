#pragma once
// Moves the test process into a network namespace of its own, so that the peers it starts
// (olad, chronyd) and everything they send stay inside this machine: the namespace has its
// loopback and, for peers that insist on a network interface, a TAP device without carrier
// (10.254.0.1/24), which nothing can leave through. Needs root (CAP_SYS_ADMIN); call it from the
// test's only thread, before any peer starts: children inherit the namespace.

#include <sched.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/audio/QuietProcess.h"

namespace dezimo::testing {

// Empty on success, otherwise why the namespace could not be set up.
inline std::string enterPrivateNetwork() {
    if (::unshare(CLONE_NEWNET) != 0) {
        return "cannot create a network namespace (needs root)";
    }
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "set", "lo", "up"},
        {"ip", "tuntap", "add", "dev", "dezimo0", "mode", "tap"},
        {"ip", "addr", "add", "10.254.0.1/24", "dev", "dezimo0"},
        {"ip", "link", "set", "dezimo0", "up"},
    };
    for (const auto& step : steps) {
        const pid_t pid = spawnQuietly("/usr/sbin/ip", step);
        int status = -1;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string command;
            for (const std::string& word : step) {
                command += word + ' ';
            }
            return "failed: " + command;
        }
    }
    return {};
}

}  // namespace dezimo::testing
