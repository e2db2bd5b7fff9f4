#pragma once
// The one source of time. `SystemClock` serves the program; `VirtualClock` serves tests and
// offline measurement of files, where the file source advances it as it feeds samples.
//
// All members are thread-safe. `sleepUntil` is what periodic threads use: they sleep until an
// absolute due time and then call their step function with the time read from the clock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "common/DateTime.h"

namespace dezimo {

class Clock {
public:
    virtual ~Clock() = default;

    // System UTC in milliseconds since the Unix epoch, without the network offset.
    virtual std::int64_t utcMs() const = 0;
    // Local time minus UTC in milliseconds at the given instant (time zone and daylight saving).
    virtual std::int64_t localOffsetMs(std::int64_t utcMs) const = 0;
    // Blocks until utcMs() >= dueUtcMs or wakeSleepers() is called. Returns true when the due
    // time was reached, false when woken early.
    virtual bool sleepUntil(std::int64_t dueUtcMs) = 0;
    // Wakes every thread inside sleepUntil (used to stop threads promptly).
    virtual void wakeSleepers() = 0;

    // Network time offset in milliseconds, 0 until network time sets it.
    void setNetworkOffsetMs(std::int64_t offsetMs) { m_networkOffsetMs.store(offsetMs); }
    std::int64_t networkOffsetMs() const { return m_networkOffsetMs.load(); }

    // UTC plus the network offset, in ms and as TDateTime.
    std::int64_t utcCorrectedMs() const { return utcMs() + networkOffsetMs(); }
    TDateTime nowUtcCorrected() const { return dateTimeFromUnixMs(utcCorrectedMs()); }
    // Local time without and with the network offset.
    TDateTime nowLocal() const;
    TDateTime NowCorrected() const;
    // Converts a UTC date-time to local time with the offset in force at that instant.
    TDateTime utcToLocal(TDateTime utc) const;

private:
    std::atomic<std::int64_t> m_networkOffsetMs{0};
};

class SystemClock final : public Clock {
public:
    std::int64_t utcMs() const override;
    std::int64_t localOffsetMs(std::int64_t utcMs) const override;
    bool sleepUntil(std::int64_t dueUtcMs) override;
    void wakeSleepers() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::uint64_t m_wakeGeneration = 0;
};

// A clock that only moves when told to. Its local time is UTC plus a fixed offset, so results do
// not depend on the machine's time zone.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t startUtcMs = 0, std::int64_t localOffsetMs = 0);

    std::int64_t utcMs() const override;
    std::int64_t localOffsetMs(std::int64_t utcMs) const override;
    bool sleepUntil(std::int64_t dueUtcMs) override;
    void wakeSleepers() override;

    void setUtcMs(std::int64_t utcMs);
    void advanceMs(std::int64_t deltaMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::int64_t m_utcMs;
    const std::int64_t m_localOffsetMs;
    std::uint64_t m_wakeGeneration = 0;
};

}  // namespace dezimo
