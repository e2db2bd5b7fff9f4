#include "remote/time/ClockTicker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace dezimo {

namespace {

constexpr int kMissedTickMs = 1010;

std::int64_t realtimeMs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Arms the timer for the absolute system time `dueMs`; it is cancelled when the clock is set.
void arm(int timer, std::int64_t dueMs) {
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(dueMs / 1000);
    due.it_value.tv_nsec = static_cast<long>(dueMs % 1000) * 1000000;
    ::timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &due, nullptr);
}

// The next full second after now. Time zones differ from UTC by whole minutes, so the full
// seconds of local time are those of UTC.
std::int64_t nextFullSecondMs() {
    return (realtimeMs() / 1000 + 1) * 1000;
}

}  // namespace

TUpdateTime::TUpdateTime(CommandSink& sink)
    : m_sink(sink),
      m_timer(::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK)),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_timer.valid() && m_wake.valid()) {
        m_thread = std::thread([this] { run(); });
    }
}

TUpdateTime::~TUpdateTime() {
    m_stopping.store(true);
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TUpdateTime::SyncNew() {
    m_resync.store(true);
    wake();
}

void TUpdateTime::wake() {
    const std::uint64_t one = 1;
    (void)::write(m_wake.get(), &one, sizeof one);
}

void TUpdateTime::run() {
    std::int64_t due = nextFullSecondMs();
    arm(m_timer.get(), due);
    while (!m_stopping.load()) {
        pollfd fds[2] = {{m_timer.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, kMissedTickMs);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            (void)::read(m_wake.get(), &count, sizeof count);
        }
        if (m_stopping.load()) {
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t expirations = 0;
            if (::read(m_timer.get(), &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
                m_sink.PostCommand(kCmdClockTick, kClockTickTimeSet);
                due = nextFullSecondMs();
            } else {
                m_sink.PostCommand(kCmdClockTick, kClockTickSecond);
                due += 1000;
            }
        } else if (ready == 0 || m_resync.exchange(false)) {
            due = nextFullSecondMs();  // a missed second, or asked to resynchronise
        }
        arm(m_timer.get(), due);
    }
}

}  // namespace dezimo
