#pragma once
// Starting a test's peer server (jackd, pulseaudio) as a child process whose output is thrown
// away, so a test log shows only what the test says.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace dezimo::testing {

// Starts `program` (a path) with `args` (argv[0] first) and `environment` ("NAME=value" each;
// empty: this process's environment), standard output and error to /dev/null. The child's pid,
// or -1 when it could not be started.
inline pid_t spawnQuietly(const std::string& program, std::vector<std::string> args,
                          std::vector<std::string> environment = {}) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                    environment.empty() ? environ : envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace dezimo::testing
