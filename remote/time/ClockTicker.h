#pragma once
// `TUpdateTime`: the thread that ticks at every full second of the system clock for the clock
// display, and that notices at once when the system clock is set (a timerfd armed with
// TFD_TIMER_CANCEL_ON_SET). It only posts commands:
//   kCmdClockTick with kClockTickSecond  at each full second;
//   kCmdClockTick with kClockTickTimeSet when the system clock was set (then it resynchronises).
// A second it misses (sleep, heavy load) brings no tick: after 1010 ms without one it
// resynchronises to the next full second.
//
// Created and stopped on the user-interface thread; the thread itself touches nothing else.

#include <atomic>
#include <thread>

#include "common/CommandSink.h"
#include "common/UniqueFd.h"

namespace dezimo {

inline constexpr int kCmdClockTick = 14;     // repaint the network strip's clock; arg says why
inline constexpr int kClockTickSecond = 1;   // a full second passed
inline constexpr int kClockTickTimeSet = 2;  // the system clock was set
inline constexpr int kClockRepaint = 4;      // the strip's settings changed (posted by the window)

class TUpdateTime {
public:
    explicit TUpdateTime(CommandSink& sink);
    ~TUpdateTime();  // stops the thread
    TUpdateTime(const TUpdateTime&) = delete;
    TUpdateTime& operator=(const TUpdateTime&) = delete;

    // False when the timer could not be created (the clock then shows no ticks).
    bool running() const { return m_thread.joinable(); }
    // Resynchronise to the next full second (after a change of the network offset).
    void SyncNew();

private:
    void run();
    void wake();

    CommandSink& m_sink;
    UniqueFd m_timer;
    UniqueFd m_wake;  // eventfd: stop or resync
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_resync{false};
    std::thread m_thread;
};

}  // namespace dezimo
