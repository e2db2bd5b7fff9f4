// `dezimo-cli version`: prints the program version.

#include <cstdio>

#include "app/cli/CliCommand.h"

namespace dezimo::cli {
namespace {

int runVersion(const std::vector<std::string>&) {
    std::printf("Dezimo %s\n", DEZIMO_VERSION);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{{"version", "print the program version", &runVersion}};

}  // namespace
}  // namespace dezimo::cli
