#pragma once
// Runs dezimo-cli as a user would, as a separate process, with standard output and error caught
// in files of a scratch folder: to its end, or in the background for the tests that signal it
// while it measures or start a second run beside it.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/TestAudioFiles.h"

namespace dezimo::testing {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline std::string shellQuote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The environment prefix that makes the scratch folder the home: no user settings, no presets.
inline std::string scratchHome(const ScratchDir& dir) {
    return "HOME=" + shellQuote(dir.file("home")) +
           " XDG_CONFIG_HOME=" + shellQuote(dir.file("home/.config")) + " ";
}

// `environment` is a prefix of VAR='value' assignments (may be empty); `command` is the
// sub-command; every argument is quoted.
inline CliRun runCliCommand(const ScratchDir& dir, const std::string& environment, const std::string& command,
                            const std::vector<std::string>& args) {
    std::string line = environment + shellQuote(DEZIMO_CLI_PATH) + " " + command;
    for (const std::string& a : args) {
        line += " " + shellQuote(a);
    }
    line += " >" + shellQuote(dir.file("stdout")) + " 2>" + shellQuote(dir.file("stderr")) + " </dev/null";
    const int status = std::system(line.c_str());
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(dir.file("stdout"));
    run.err = readFile(dir.file("stderr"));
    return run;
}

// A program running in the background (dezimo-cli, or the desktop program). Standard error goes
// to the file NAME.err of the scratch folder, standard output to NAME.out or into a pipe whose
// reader is gone before the program starts (every write fails; SIGPIPE is reset to its default,
// as a shell would leave it).
class BackgroundProgram {
public:
    enum class Output { File, ClosedPipe };

    BackgroundProgram(const ScratchDir& dir, const std::string& name, const std::string& environment,
                      const std::string& program, const std::vector<std::string>& args,
                      Output output = Output::File)
        : m_out(dir.file(name + ".out")), m_err(dir.file(name + ".err")) {
        std::string line = "exec env " + environment + shellQuote(program);
        for (const std::string& a : args) {
            line += " " + shellQuote(a);
        }
        line += " 2>" + shellQuote(m_err) + " </dev/null";
        if (output == Output::File) {
            line += " >" + shellQuote(m_out);
        }
        int pipeEnds[2] = {-1, -1};
        if (output == Output::ClosedPipe && ::pipe(pipeEnds) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            std::signal(SIGPIPE, SIG_DFL);
            if (output == Output::ClosedPipe) {
                ::close(pipeEnds[0]);
                ::dup2(pipeEnds[1], STDOUT_FILENO);
                ::close(pipeEnds[1]);
            }
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (output == Output::ClosedPipe) {
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
        }
    }
    ~BackgroundProgram() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // Waits until standard output holds `text`; false when it does not within `limit`.
    bool waitForOutput(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (readFile(m_out).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void signal(int number) const { ::kill(m_pid, number); }

    // Waits for the end. The exit code is -1 when a signal ended the program.
    CliRun finish() {
        int status = 0;
        CliRun run;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        m_pid = -1;
        run.out = readFile(m_out);
        run.err = readFile(m_err);
        return run;
    }

private:
    std::string m_out;
    std::string m_err;
    pid_t m_pid = -1;
};

// dezimo-cli COMMAND running in the background.
class CliProcess : public BackgroundProgram {
public:
    CliProcess(const ScratchDir& dir, const std::string& name, const std::string& environment,
               const std::string& command, std::vector<std::string> args, Output output = Output::File)
        : BackgroundProgram(dir, name, environment, DEZIMO_CLI_PATH, withCommand(command, std::move(args)),
                            output) {}

private:
    static std::vector<std::string> withCommand(const std::string& command, std::vector<std::string> args) {
        args.insert(args.begin(), command);
        return args;
    }
};

}  // namespace dezimo::testing
