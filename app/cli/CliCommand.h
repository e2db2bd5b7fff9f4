#pragma once
// Sub-commands of dezimo-cli. Each command lives in its own file in this folder and registers
// itself with a static `CliCommandRegistrar`; main() dispatches by name.
//
// A command gets its arguments after the command name and returns the process exit code:
// 0 success, 1 failure while working (unreadable file, failed save), 2 bad usage.

#include <string>
#include <vector>

namespace dezimo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CliCommand {
    const char* name;
    const char* summary;  // one line for the overview of `dezimo-cli --help`
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<CliCommand>& registeredCommands();

// Prints "dezimo-cli COMMAND: MESSAGE" and the command's usage text to standard error; returns
// kExitUsage.
int reportUsageError(const char* command, const std::string& message, const std::string& usage);

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(const CliCommand& command);
};

}  // namespace dezimo::cli
