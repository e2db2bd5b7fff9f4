#pragma once
// The engine as the calibration sees it: the settings the engine runs with while a calibration
// dialog is open (level offsets 0, a peak window of two samples, a short Leq of 10 s; everything
// else as the program's settings say), and the reading of one microphone's levels every 250 ms.
//
// Thread affinity: the settings may be read from any thread (as the engine reads them); the
// levels are read by the calibration's owner thread through TWertCreate's locked getters.

#include "calibration/CalibrationRun.h"
#include "engine/EngineSettings.h"
#include "engine/WertCreate.h"

namespace dezimo {

// Short-Leq window (in 125 ms blocks) and peak window (in samples) during a calibration.
inline constexpr int kCalibrationShortLeqBlocks = 10 * 8;
inline constexpr int kCalibrationPeakSamples = 2;

class CalibrationEngineSettings final : public EngineSettings {
public:
    explicit CalibrationEngineSettings(const EngineSettings& base) : m_base(base) {}

    double GetKorr(int slot) const override { return slot >= 0 && slot < 3 ? 0.0 : -1.0; }
    int GetFilter(int slot) const override { return m_base.GetFilter(slot); }
    int GetLeqSamples() const override { return m_base.GetLeqSamples(); }
    int GetSamplesLeqKurz() const override { return kCalibrationShortLeqBlocks; }
    int GetPeakSamples() const override { return kCalibrationPeakSamples; }
    bool UseSecondIn() const override { return m_base.UseSecondIn(); }
    double GetLimitCorrected(int slot) const override { return m_base.GetLimitCorrected(slot); }
    double GetWarnCorrected(int slot) const override { return m_base.GetWarnCorrected(slot); }
    int GetSaveIntervalSec() const override { return m_base.GetSaveIntervalSec(); }
    int GetMessDauerMin() const override { return m_base.GetMessDauerMin(); }
    int InputAssign() const override { return m_base.InputAssign(); }
    double RLZ() const override { return m_base.RLZ(); }
    bool NotificationsOn() const override { return m_base.NotificationsOn(); }

private:
    const EngineSettings& m_base;
};

// The levels of `microphone` (M: channel 1, R: channel 2). Clears the engine's peak hold, so
// the next read gets the largest peak since this one.
CalibrationLevels readCalibrationLevels(TWertCreate& values, Microphone microphone);

}  // namespace dezimo
