/*
 * Prints lines to standard output and flushes each one, so a failed write shows at that line.
 */
#include "app/cli/OutputLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dezimo::cli {

bool OutputLines::print(const std::string& line) {
    if (m_failed) {
        return false;
    }
    if (std::fprintf(stdout, "%s\n", line.c_str()) >= 0 && std::fflush(stdout) == 0) {
        return true;
    }
    // Set first, so later calls return false at once with no second report.
    m_failed = true;
    std::fprintf(stderr, "%s: cannot write to standard output (%s); further output lines are dropped\n",
                 m_command.c_str(), std::strerror(errno));
    return false;
}

}  // namespace dezimo::cli
