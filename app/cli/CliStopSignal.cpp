/*
 * Keeps one process-wide atomic flag, which the handler for SIGINT, SIGTERM and SIGHUP sets and
 * the commands poll through StopRequested. The handler only stores into the flag. Nothing resets
 * it, so after one signal every later poll reports a stop.
 */
#include "app/cli/CliStopSignal.h"

#include <atomic>
#include <csignal>

namespace dezimo::cli {
namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void onStopSignal(int) {
    g_stopRequested.store(true);
}

}  // namespace

void InstallStopSignalHandler() {
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int stopSignal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(stopSignal, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopRequested() {
    return g_stopRequested.load();
}

}  // namespace dezimo::cli
