// TDaten: values derived from the header (real limits, last calibration event, durations), the
// weighting status and the level labels.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "data/TDaten.h"
#include "texts/LevelNames.h"

namespace dezimo {
namespace {

// Accepts only finite values whose magnitude stays below 3.0e6, so that unixMsFromDateTime is
// never given NaN, infinity or an unbounded value.
bool isPlausibleTime(TDateTime t) {
    return std::isfinite(t) && std::fabs(t) < 3.0e6;
}

// Returns -1 for an implausible time; otherwise the millisecond within its day, in the range 0 to
// kMsPerDay - 1.
std::int64_t millisecondOfDay(TDateTime t) {
    if (!isPlausibleTime(t)) {
        return -1;
    }
    // C++ remainder keeps the sign of the dividend, so a time before the Unix epoch gives a
    // negative remainder; adding kMsPerDay maps -1000 to kMsPerDay - 1000.
    const std::int64_t ms = unixMsFromDateTime(t) % kMsPerDay;
    return ms < 0 ? ms + kMsPerDay : ms;
}

}  // namespace

// Takes the absolute difference, so the order of a and b does not matter, and divides by unitMs,
// which must not be zero. For example, 90 000 ms apart with unitMs 60 000 gives 1. An implausible
// time gives INT64_MAX, which fails every "less than" check made by callers.
std::int64_t TDaten::wholeUnitsBetween(TDateTime a, TDateTime b, std::int64_t unitMs) {
    if (!isPlausibleTime(a) || !isPlausibleTime(b)) {
        return INT64_MAX;
    }
    return std::llabs(unixMsFromDateTime(a) - unixMsFromDateTime(b)) / unitMs;
}

bool TDaten::IsCurrentVersion() const {
    return readData([](const TSaveData13& d) { return d.Version == kCurrentRecordVersion; });
}

int TDaten::GetDauerInMinuten() const {
    return readData([](const TSaveData13& d) {
        // The INT64_MAX from an implausible time is above INT32_MAX, so it also ends in -1.
        const std::int64_t minutes = wholeUnitsBetween(d.STOP, d.start, 60'000);
        return d.STOP > d.start && minutes <= INT32_MAX ? static_cast<int>(minutes) : -1;
    });
}

bool TDaten::GetIsInterval() const {
    return readData([](const TSaveData13& d) { return d.DAUERLEQ > 0; });
}

bool TDaten::IsLeqFull() const {
    return readData([](const TSaveData13& d) { return d.DAUERLEQ == kLeqWholeMeasurement; });
}

// Gives 0 when DAUERLEQ is positive. Otherwise it gives MessDauerFree, except when that is 99;
// then it gives the negated DAUERLEQ divided by 60, so -480 gives 8.
int TDaten::GetMessDauer() const {
    return readData([](const TSaveData13& d) {
        if (d.DAUERLEQ > 0) {
            return 0;
        }
        // DAUERLEQ is widened before it is negated, so negating its type's minimum cannot
        // overflow.
        return d.MessDauerFree == 99 ? static_cast<int>(-static_cast<std::int64_t>(d.DAUERLEQ) / 60)
                                     : int{d.MessDauerFree};
    });
}

// Half a step of the decimal place chosen by nksLocked: 1 gives 0.05, 2 gives 0.005, any other
// value 0.5. The caller must hold DataSync.
double TDaten::toleranceLocked() const {
    switch (nksLocked()) {
        case 1:
            return 0.05;
        case 2:
            return 0.005;
        default:
            return 0.5;
    }
}

double TDaten::GetLimitTolerance() const {
    ReadLock lock(DataSync);
    return toleranceLocked();
}

// The limit and the tolerance are read under the same lock, so both come from one state. For
// example, LIMITLEQ 85 with nks 1 gives 85.05.
double TDaten::GetRealLeqLimit() const {
    ReadLock lock(DataSync);
    return DatenLatch.theData.LIMITLEQ + toleranceLocked();
}

double TDaten::GetRealLeqKLimit() const {
    ReadLock lock(DataSync);
    return DatenLatch.theData.LimitLeqK + toleranceLocked();
}

double TDaten::GetRealPeakLimit() const {
    ReadLock lock(DataSync);
    return DatenLatch.theData.LIMITPEAK + toleranceLocked();
}

double TDaten::GetRealLeqWarn() const {
    ReadLock lock(DataSync);
    return DatenLatch.theData.WARNLEQ + toleranceLocked();
}

double TDaten::GetRealLeqKWarn() const {
    ReadLock lock(DataSync);
    return DatenLatch.theData.leqKWarn + toleranceLocked();
}

double TDaten::GetRealPeakWarn() const {
    ReadLock lock(DataSync);
    return DatenLatch.theData.WARNPEAK + toleranceLocked();
}

// Gives the later of the two check times. When they are equal, offTimeVor is returned, which holds
// the same value.
TDateTime TDaten::lastOffTimeLocked() const {
    const TSaveData13& d = DatenLatch.theData;
    return d.offTimeVor < d.offTimeNach ? d.offTimeNach : d.offTimeVor;
}

// The latest of the three calibration events: 1 the calibration, 3 the check before, 4 the check
// after the measurement.
int TDaten::lastCalKindLocked() const {
    const TSaveData13& d = DatenLatch.theData;
    // The calibration wins only when it is strictly later than both checks; a tie goes to a check.
    if (lastOffTimeLocked() < d.KALTIME) {
        return 1;
    }
    // Equal check times give 3.
    return d.offTimeNach > d.offTimeVor ? 4 : 3;
}

TDateTime TDaten::GetLastOffTime() const {
    ReadLock lock(DataSync);
    return lastOffTimeLocked();
}

double TDaten::GetLastOffValue() const {
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // Uses the same comparison as lastOffTimeLocked, so the value matches the time it reports; a
    // tie takes offValVor.
    return d.offTimeVor < d.offTimeNach ? d.offValNach : d.offValVor;
}

int TDaten::GetLastCalKind() const {
    ReadLock lock(DataSync);
    return lastCalKindLocked();
}

double TDaten::GetPreviousValue() const {
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // Kind 1, and any other value, falls back to kalVal.
    switch (lastCalKindLocked()) {
        case 3:
            return d.offValVor;
        case 4:
            return d.offValNach;
        default:
            return d.kalVal;
    }
}

double TDaten::GetOffDif() const {
    return readData([](const TSaveData13& d) {
        // Every time and value must be positive; otherwise -200.0 is returned.
        if (d.offTimeVor > 0.0 && d.offTimeNach > 0.0 && d.offValVor > 0.0 && d.offValNach > 0.0) {
            return d.offValVor - d.offValNach;
        }
        return -200.0;
    });
}

bool TDaten::IsValidCal() const {
    // Valid while fewer than 360 whole days separate the calibration from the corrected clock, in
    // either direction; an implausible time never passes.
    return wholeUnitsBetween(GetCalTime(), m_clock.NowCorrected(), kMsPerDay) < 360;
}

TFilterStatus TDaten::GetFilterStatus() const {
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    TFilterStatus fs;
    // Bit `quantity` of ProtokollStatus marks that quantity's filter as forced. Quantities that
    // share a filter are merged with OR, so one forced quantity forces that filter.
    for (int quantity = 0; quantity < 3; ++quantity) {
        const int filter = filterLocked(quantity);
        const bool forced = (d.ProtokollStatus & (0x01 << quantity)) != 0;
        switch (filter) {
            case kFilterA:
                fs.useA = true;
                fs.forceA = fs.forceA || forced;
                break;
            case kFilterC:
                fs.useC = true;
                fs.forceC = fs.forceC || forced;
                break;
            case kFilterZ:
                fs.useF = true;
                fs.forceF = fs.forceF || forced;
                break;
            default:
                break;
        }
    }
    // Only the time of day is compared. Implausible times all become -1 and therefore count as
    // equal to each other.
    const std::int64_t a = millisecondOfDay(d.korrTimeA);
    const std::int64_t c = millisecondOfDay(d.korrTimeC);
    const std::int64_t z = millisecondOfDay(d.korrTimeZ);
    fs.af = a == z;
    fs.ac = a == c;
    fs.cf = c == z;
    // Counts the distinct correction times: 3 minus one for each equal pair. When all three are
    // equal, af and ac already bring the count to 1, and the guard stops cf from bringing it to 0.
    // When only a equals z, the count is 2.
    fs.timeCount = 3;
    if (fs.af) {
        --fs.timeCount;
    }
    if (fs.ac) {
        --fs.timeCount;
    }
    if (fs.cf && fs.timeCount > 1) {
        --fs.timeCount;
    }
    return fs;
}

std::string TDaten::GetLEQLabel(int langId) const {
    // Only the filter and the duration are copied under the lock; the label is built after the
    // lock is released.
    const auto [filter, duration] = [&] {
        ReadLock lock(DataSync);
        return std::pair{filterLocked(0), int{DatenLatch.theData.DAUERLEQ}};
    }();
    return MakeLeqLabel(filter, duration, true, langId);
}

std::string TDaten::GetLEQKLabel(int langId) const {
    const auto [filter, duration] = [&] {
        ReadLock lock(DataSync);
        return std::pair{filterLocked(1), int{DatenLatch.theData.DAUERLEQKURZ}};
    }();
    return MakeLeqLabel(filter, duration, false, langId);
}

std::string TDaten::GetPeakLabel() const {
    const auto [filter, weighting] = [&] {
        ReadLock lock(DataSync);
        return std::pair{filterLocked(2), int{DatenLatch.theData.PEAKWERTE}};
    }();
    return GetLevelName(filter, weighting);
}

}  // namespace dezimo
