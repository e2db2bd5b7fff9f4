#pragma once
// What the engine reads from the measurement control (EngineSettings): the slot settings of the
// active regulation, the level offsets, and from the event data record the real limits and
// warning levels, the value interval and the duration of a timed measurement.
//
// Thread affinity: the setters run on the user-interface thread; the getters are called by the
// level calculator and the meter from their own threads (the calculator while it holds
// `csWerte`). Everything this object keeps is guarded by one leaf mutex that is never held while
// another lock is taken; the record's getters take only the record's own lock.

#include <array>
#include <mutex>

#include "data/TDaten.h"
#include "engine/EngineSettings.h"
#include "regulation/Preset.h"

namespace dezimo {

class RunEngineSettings final : public EngineSettings {
public:
    // `current` is the event data record; it must outlive this object.
    RunEngineSettings(const TDaten& current, const TDZPreset& regulation, int inputAssign, double rlz);

    // The active regulation (a copy of the current preset).
    void setRegulation(const TDZPreset& regulation);
    TDZPreset regulation() const;
    // The filter code of each slot of the active regulation.
    std::array<int, 3> slotFilters() const;

    void setLevelOffsets(const std::array<double, 3>& offsets);
    std::array<double, 3> levelOffsets() const;

    void setInputAssign(int inputAssign);
    void setRlz(double seconds);

    // EngineSettings
    double GetKorr(int slot) const override;  // LevelOffset[slot], -1.0 for another slot
    int GetFilter(int slot) const override;
    int GetLeqSamples() const override;
    int GetSamplesLeqKurz() const override;
    int GetPeakSamples() const override;
    bool UseSecondIn() const override;
    double GetLimitCorrected(int slot) const override;
    double GetWarnCorrected(int slot) const override;
    int GetSaveIntervalSec() const override;
    int GetMessDauerMin() const override;
    int InputAssign() const override;
    double RLZ() const override;

private:
    const TDaten& m_current;
    mutable std::mutex m_mutex;
    TDZPreset m_regulation;
    std::array<double, 3> m_levelOffsets{};
    int m_inputAssign;
    double m_rlz;
};

}  // namespace dezimo
