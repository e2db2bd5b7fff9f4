#pragma once
// An auto-reset event: set() wakes one waiter (or the next one to wait); a successful wait
// clears the event again. Initially not set.
//
// Thread affinity: any thread may set and wait.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dezimo {

class AutoResetEvent {
public:
    void set() {
        {
            std::lock_guard lock(m_mutex);
            m_set = true;
        }
        m_cv.notify_one();
    }

    // Waits up to timeoutMs for the event; true when it was set (and is now cleared again).
    bool wait(int timeoutMs) {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; })) {
            return false;
        }
        m_set = false;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};

}  // namespace dezimo
