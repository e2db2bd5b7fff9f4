#pragma once
// Runs dezimo-cli as a user would, as a separate process, with standard output and error caught
// in files of a scratch folder.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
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

}  // namespace dezimo::testing
