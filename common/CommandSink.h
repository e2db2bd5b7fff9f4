#pragma once
// Cross-thread requests to the main loop: a command code with one argument, handled on the
// user-interface thread (or the headless main loop). Codes keep their documented numbers.
//
// `CommandQueue` is the headless sink: any thread posts, the main loop drains. The GUI has its
// own sink that posts Qt events to the main window.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace dezimo {

struct Command {
    int code = 0;
    std::int64_t arg = 0;
};

class CommandSink {
public:
    virtual ~CommandSink() = default;
    // Thread-safe; never blocks for long. Not for audio callbacks (may allocate).
    virtual void PostCommand(int code, std::int64_t arg) = 0;
};

class CommandQueue final : public CommandSink {
public:
    void PostCommand(int code, std::int64_t arg) override;

    // The notification switch: while disabled, posted commands are dropped (before the receiver
    // exists and after its destruction has begun).
    void setEnabled(bool enabled);

    // Takes every queued command, oldest first.
    std::vector<Command> drain();
    // Waits up to timeoutMs for at least one command; true when one is queued.
    bool waitForCommand(int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Command> m_queue;
    bool m_enabled = true;
};

}  // namespace dezimo
