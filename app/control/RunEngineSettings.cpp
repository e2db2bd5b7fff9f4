/*
 * Implements the engine's settings interface. A copy of the active regulation, the three level
 * offsets, the channel mode and the RLZ value are each read and written under one mutex. Limits,
 * warning levels, the value interval and the duration are read straight from the event data
 * record, without that mutex. Each setter replaces a whole value, so a getter sees either the old
 * or the new one and never a mix of both.
 */
#include "app/control/RunEngineSettings.h"

#include "regulation/RegulationActions.h"

namespace dezimo {

RunEngineSettings::RunEngineSettings(const TDaten& current, const TDZPreset& regulation, int inputAssign,
                                     double rlz)
    : m_current(current), m_regulation(regulation), m_inputAssign(inputAssign), m_rlz(rlz) {}

void RunEngineSettings::setRegulation(const TDZPreset& regulation) {
    // The whole preset is copied under the lock, so the calculator thread never reads a
    // half-written regulation.
    std::lock_guard lock(m_mutex);
    m_regulation = regulation;
}

TDZPreset RunEngineSettings::regulation() const {
    // Returns a copy, so the caller keeps using it after the lock is released.
    std::lock_guard lock(m_mutex);
    return m_regulation;
}

std::array<int, 3> RunEngineSettings::slotFilters() const {
    // The lock is taken once, so all three filter codes come from the same regulation even if
    // setRegulation runs at the same time.
    std::lock_guard lock(m_mutex);
    return {dezimo::GetFilter(m_regulation, 0), dezimo::GetFilter(m_regulation, 1),
            dezimo::GetFilter(m_regulation, 2)};
}

void RunEngineSettings::setLevelOffsets(const std::array<double, 3>& offsets) {
    std::lock_guard lock(m_mutex);
    m_levelOffsets = offsets;
}

std::array<double, 3> RunEngineSettings::levelOffsets() const {
    std::lock_guard lock(m_mutex);
    return m_levelOffsets;
}

void RunEngineSettings::setInputAssign(int inputAssign) {
    std::lock_guard lock(m_mutex);
    m_inputAssign = inputAssign;
}

void RunEngineSettings::setRlz(double seconds) {
    std::lock_guard lock(m_mutex);
    m_rlz = seconds;
}

double RunEngineSettings::GetKorr(int slot) const {
    // A slot outside 0..2 returns -1.0 before the array is touched; for example, GetKorr(3) gives
    // -1.0.
    if (slot < 0 || slot > 2) {
        return -1.0;
    }
    std::lock_guard lock(m_mutex);
    return m_levelOffsets[slot];
}

int RunEngineSettings::GetFilter(int slot) const {
    std::lock_guard lock(m_mutex);
    return dezimo::GetFilter(m_regulation, slot);
}

int RunEngineSettings::GetLeqSamples() const {
    std::lock_guard lock(m_mutex);
    return dezimo::GetLeqSamples(m_regulation);
}

int RunEngineSettings::GetSamplesLeqKurz() const {
    std::lock_guard lock(m_mutex);
    return dezimo::GetSamplesLeqKurz(m_regulation);
}

int RunEngineSettings::GetPeakSamples() const {
    std::lock_guard lock(m_mutex);
    return dezimo::GetPeakSamples(m_regulation);
}

// Channel 2 as the only measured channel serves the calibration of the reference microphone,
// which is not part of a measurement run.
bool RunEngineSettings::UseSecondIn() const {
    return false;
}

double RunEngineSettings::GetLimitCorrected(int slot) const {
    // Reads the record without this object's mutex and relies on the record's own lock. Any slot
    // other than the three slot constants gives 0.0.
    switch (slot) {
        case kSlotLeq:
            return m_current.GetRealLeqLimit();
        case kSlotLeqK:
            return m_current.GetRealLeqKLimit();
        case kSlotPeak:
            return m_current.GetRealPeakLimit();
        default:
            return 0.0;
    }
}

double RunEngineSettings::GetWarnCorrected(int slot) const {
    switch (slot) {
        case kSlotLeq:
            return m_current.GetRealLeqWarn();
        case kSlotLeqK:
            return m_current.GetRealLeqKWarn();
        case kSlotPeak:
            return m_current.GetRealPeakWarn();
        default:
            return 0.0;
    }
}

int RunEngineSettings::GetSaveIntervalSec() const {
    // The interval comes in seconds from the record's draw interval, and the duration below in
    // minutes from its measuring duration.
    return m_current.GetDrawInterval();
}

int RunEngineSettings::GetMessDauerMin() const {
    return m_current.GetMessDauer();
}

int RunEngineSettings::InputAssign() const {
    std::lock_guard lock(m_mutex);
    return m_inputAssign;
}

double RunEngineSettings::RLZ() const {
    std::lock_guard lock(m_mutex);
    return m_rlz;
}

}  // namespace dezimo
