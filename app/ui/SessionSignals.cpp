#include "app/ui/SessionSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace dezimo {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The pipe's write end for the handler; -1 while no SessionSignals owns a pipe.
std::atomic<int> g_writeEnd{-1};

extern "C" void onSessionSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Async-signal-safe; a full pipe drops the byte, and one pending byte is enough.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(std::memory_order_relaxed), &byte, 1);
    errno = savedErrno;
}

}  // namespace

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_readEnd.reset(ends[0]);
    m_writeEnd.reset(ends[1]);
    g_writeEnd.store(ends[1], std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = onSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) {
        ::sigaction(s, &action, nullptr);
    }
}

void SessionSignals::deliver() {
    if (m_readEnd.valid() && m_notifier == nullptr) {
        m_notifier = new QSocketNotifier(m_readEnd.get(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionSignals::readSignals);
    }
}

SessionSignals::~SessionSignals() {
    if (!m_readEnd.valid()) {
        return;
    }
    for (const int s : kSignals) {
        ::signal(s, SIG_DFL);
    }
    g_writeEnd.store(-1, std::memory_order_relaxed);
    // The notifier watches the read end: it goes before the pipe's ends close with the members
    // (as a child it would go only after them).
    delete m_notifier;
}

void SessionSignals::readSignals() {
    unsigned char bytes[16];
    const ssize_t n = ::read(m_readEnd.get(), bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
        emit sessionEnding(bytes[i]);
    }
}

}  // namespace dezimo
