/*
 * Derives local and network-corrected times from the two virtual sources, utcMs and localOffsetMs.
 * SystemClock reads the system clock and time zone. VirtualClock holds its time under a mutex and
 * moves only through setUtcMs or advanceMs. Both clocks sleep on a condition variable with a wake
 * generation: wakeSleepers bumps it, so every current sleeper returns false.
 */
#include "common/Clock.h"

#include <chrono>
#include <ctime>

namespace dezimo {

TDateTime Clock::nowLocal() const {
    const std::int64_t utc = utcMs();
    // The offset is taken at the instant itself, so a daylight-saving change is applied correctly.
    return dateTimeFromUnixMs(utc + localOffsetMs(utc));
}

TDateTime Clock::NowCorrected() const {
    const std::int64_t utc = utcMs();
    return dateTimeFromUnixMs(utc + localOffsetMs(utc) + networkOffsetMs());
}

TDateTime Clock::utcToLocal(TDateTime utc) const {
    const std::int64_t ms = unixMsFromDateTime(utc);
    // The offset in force at the converted instant is used, not the current one.
    return dateTimeFromUnixMs(ms + localOffsetMs(ms));
}

std::int64_t SystemClock::utcMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::localOffsetMs(std::int64_t utcMs) const {
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    // When the conversion fails, the offset is 0 and local time equals UTC.
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    // tm_gmtoff is in seconds east of UTC: 3600 gives 3600000.
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

bool SystemClock::sleepUntil(std::int64_t dueUtcMs) {
    using namespace std::chrono;
    const system_clock::time_point due{milliseconds(dueUtcMs)};
    std::unique_lock lock(m_mutex);
    // The snapshot is taken under the lock, so a wakeSleepers call cannot slip between it and the
    // wait. The predicate also absorbs spurious wake-ups.
    const std::uint64_t generation = m_wakeGeneration;
    m_cv.wait_until(lock, due, [&] { return m_wakeGeneration != generation || system_clock::now() >= due; });
    return m_wakeGeneration == generation;
}

void SystemClock::wakeSleepers() {
    {
        std::lock_guard lock(m_mutex);
        ++m_wakeGeneration;
    }
    m_cv.notify_all();
}

VirtualClock::VirtualClock(std::int64_t startUtcMs, std::int64_t localOffsetMs)
    : m_utcMs(startUtcMs), m_localOffsetMs(localOffsetMs) {}

std::int64_t VirtualClock::utcMs() const {
    std::lock_guard lock(m_mutex);
    return m_utcMs;
}

// The offset is fixed and ignores the instant, so results do not depend on the machine's time
// zone.
std::int64_t VirtualClock::localOffsetMs(std::int64_t) const { return m_localOffsetMs; }

bool VirtualClock::sleepUntil(std::int64_t dueUtcMs) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t generation = m_wakeGeneration;
    // There is no timeout: only a time change or wakeSleepers releases the sleeper, so it waits
    // until the clock is moved.
    m_cv.wait(lock, [&] { return m_wakeGeneration != generation || m_utcMs >= dueUtcMs; });
    return m_wakeGeneration == generation;
}

void VirtualClock::wakeSleepers() {
    {
        std::lock_guard lock(m_mutex);
        ++m_wakeGeneration;
    }
    m_cv.notify_all();
}

void VirtualClock::setUtcMs(std::int64_t utcMs) {
    {
        std::lock_guard lock(m_mutex);
        m_utcMs = utcMs;
    }
    // Every sleeper is woken to recheck its due time against the new value.
    m_cv.notify_all();
}

void VirtualClock::advanceMs(std::int64_t deltaMs) {
    {
        std::lock_guard lock(m_mutex);
        m_utcMs += deltaMs;
    }
    m_cv.notify_all();
}

}  // namespace dezimo
