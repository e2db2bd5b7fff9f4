#pragma once
// Ctrl+C, SIGTERM and SIGHUP for the commands that measure: the first signal only asks the
// running command to end cleanly (close the current block, write what it has); the command
// polls it. SIGHUP (the terminal was closed, an ssh session dropped) is a stop like the others,
// so a measurement is saved, not lost.
//
// SIGPIPE is ignored: when the reader of standard output goes away, a write fails with EPIPE
// (see OutputLines.h) instead of ending the process in the middle of a measurement.

namespace dezimo::cli {

// Installs the handler for SIGINT, SIGTERM and SIGHUP and ignores SIGPIPE.
void InstallStopSignalHandler();
// True once a stop signal has arrived.
bool StopRequested();

}  // namespace dezimo::cli
