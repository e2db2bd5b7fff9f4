// dezimo-cli: the headless side of Dezimo. Dispatches to the registered sub-commands.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli/CliCommand.h"

namespace dezimo::cli {
namespace {

// A function-local static is built on first use, so registrars in other files can add to it during
// static initialisation, whatever order those files are initialised in.
std::vector<CliCommand>& commandTable() {
    static std::vector<CliCommand> table;
    return table;
}

void printOverview(std::FILE* out) {
    std::fprintf(out, "usage: dezimo-cli COMMAND [ARGS...]\n\ncommands:\n");
    // The overview sorts a copy, so the registration order in the table stays as it is.
    std::vector<CliCommand> sorted = commandTable();
    std::sort(sorted.begin(), sorted.end(),
              [](const CliCommand& a, const CliCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const CliCommand& c : sorted) {
        // Names are padded to 12 columns so the summaries line up.
        std::fprintf(out, "  %-12s %s\n", c.name, c.summary);
    }
    std::fprintf(out, "\n'dezimo-cli COMMAND --help' describes one command.\n");
}

}  // namespace

const std::vector<CliCommand>& registeredCommands() {
    return commandTable();
}

// Every registrar appends its command, even under a name already registered; the lookup in main
// takes the first one that matches.
CliCommandRegistrar::CliCommandRegistrar(const CliCommand& command) {
    commandTable().push_back(command);
}

// The usage text follows the message directly, so it should end with its own newline.
int reportUsageError(const char* command, const std::string& message, const std::string& usage) {
    std::fprintf(stderr, "dezimo-cli %s: %s\n%s", command, message.c_str(), usage.c_str());
    return kExitUsage;
}

}  // namespace dezimo::cli

int main(int argc, char** argv) {
    using namespace dezimo::cli;
    // Without a command the overview goes to standard error and the exit code signals a usage
    // error.
    if (argc < 2) {
        printOverview(stderr);
        return kExitUsage;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printOverview(stdout);
        return kExitOk;
    }
    if (name == "--version") {
        name = "version";  // what scripts and packagers ask first
    }
    for (const CliCommand& c : registeredCommands()) {
        if (name == c.name) {
            // The command gets only the arguments after its name.
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "dezimo-cli: unknown command '%s'\n\n", name.c_str());
    printOverview(stderr);
    return kExitUsage;
}
