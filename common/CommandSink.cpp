/*
 * A mutex-guarded queue: PostCommand appends unless the queue is disabled and wakes one waiter,
 * and the main loop waits and then drains.
 */
#include "common/CommandSink.h"

#include <chrono>

namespace dezimo {

void CommandQueue::PostCommand(int code, std::int64_t arg) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_enabled) {
            return;
        }
        m_queue.push_back({code, arg});
    }
    m_cv.notify_one();
}

void CommandQueue::setEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

std::vector<Command> CommandQueue::drain() {
    std::lock_guard lock(m_mutex);
    // Copying and clearing happen under one lock, so no command posted meanwhile is lost or taken
    // twice.
    std::vector<Command> out(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return out;
}

bool CommandQueue::waitForCommand(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    // Returns true at once if a command is already queued.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_queue.empty(); });
}

}  // namespace dezimo
