#pragma once
// Ctrl+C and SIGTERM for the commands that measure: the first signal only asks the running
// command to end cleanly (close the current block, write what it has); the command polls it.

namespace dezimo::cli {

// Installs the handler for SIGINT and SIGTERM.
void InstallStopSignalHandler();
// True once a stop signal has arrived.
bool StopRequested();

}  // namespace dezimo::cli
