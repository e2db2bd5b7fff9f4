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
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
    return g_stopRequested.load();
}

}  // namespace dezimo::cli
