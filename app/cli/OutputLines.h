#pragma once
// The lines a measuring command prints to standard output while it measures (events, memo
// lines, live levels, the summary). With SIGPIPE ignored (CliStopSignal.h), a line that cannot
// be written (the reader of a pipe went away, the terminal hung up) fails instead of ending the
// process: the first failure is reported once on standard error, the lines after it are
// dropped, and the measurement goes on.
//
// Thread affinity: one owner thread.

#include <string>

namespace dezimo::cli {

class OutputLines {
public:
    // `command` opens the failure report, e.g. "dezimo-cli record".
    explicit OutputLines(std::string command) : m_command(std::move(command)) {}

    // Writes `line` with a line end and flushes. False when it could not be written, now or at
    // an earlier line.
    bool print(const std::string& line);

private:
    std::string m_command;
    bool m_failed = false;
};

}  // namespace dezimo::cli
