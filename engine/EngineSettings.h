#pragma once
// What the engine reads from the program around it: the slot settings of the active regulation,
// the level offsets, the thresholds of the running record and the channel mode. The run
// controller implements this interface; `EngineSettingsValues` is a plain implementation for
// tests, benchmarks and the command-line tool.
//
// Slots: 0 = the regulation's Leq, 1 = the short Leq, 2 = the peak or time-weighted level.
// Filter codes: 1 = A, 2 = C, anything else (4 by convention) = Z.
//
// Thread affinity: the level calculator and the meter thread call these getters from their own
// threads at every reset, so an implementation must make them safe to call from any thread.

#include <array>

namespace dezimo {

// The usable range of a calibration value (the level in dB of a full-scale signal), and the value
// that replaces an unusable one.
inline constexpr double kMinCalibrationDb = 40.0;
inline constexpr double kMaxCalibrationDb = 200.0;
inline constexpr double kFallbackCalibrationDb = 120.0;

class EngineSettings {
public:
    virtual ~EngineSettings() = default;

    // Level offset of a slot in dB: calibration value plus the correction factor of the slot's
    // weighting. A level in dB is 20*log10(full-scale-relative RMS) + offset.
    virtual double GetKorr(int slot) const = 0;
    // Filter code of a slot (1 A, 2 C, other Z).
    virtual int GetFilter(int slot) const = 0;
    // Slot-0 averaging time in 125 ms blocks (seconds * 8): negative = sliding window of
    // abs(value) blocks, positive = fixed clock-aligned blocks, -2 = whole measurement,
    // 0 = calculation off.
    virtual int GetLeqSamples() const = 0;
    // Slot-1 (short Leq) sliding window in 125 ms blocks (seconds * 8).
    virtual int GetSamplesLeqKurz() const = 0;
    // Slot-2 time weighting code: a moving-window length in samples (2 peak, 1680 impulse, 6000
    // fast, 48000 slow) or an exponential time weighting (kPeakWeightingIecImpulse, -Fast, -Slow:
    // -1680, -6000, -48000).
    virtual int GetPeakSamples() const = 0;
    // Measure channel 2 as the only channel.
    virtual bool UseSecondIn() const = 0;
    // Real limit and warning level of a slot in dB (0 = none).
    virtual double GetLimitCorrected(int slot) const = 0;
    virtual double GetWarnCorrected(int slot) const = 0;
    // Seconds between value records.
    virtual int GetSaveIntervalSec() const = 0;
    // Duration of a timed measurement in minutes, 0 = open-ended.
    virtual int GetMessDauerMin() const = 0;
    // Channel mode: 1 = one microphone, 3 = two microphones.
    virtual int InputAssign() const = 0;
    // Return time of the input meter's peak in seconds, 0 = hold until reset.
    virtual double RLZ() const = 0;
    // The notification switch: off before the receiver of notifications exists and after its
    // destruction has begun. Only the calculator's informational notifications (45 to 49)
    // depend on it.
    virtual bool NotificationsOn() const { return true; }
};

// Plain settings with the DIN 15905-5 slots as defaults (LAeq over fixed 30-minute blocks,
// LAeq over 10 s as short Leq, LCpeak), offsets 0 dB and no limits.
struct EngineSettingsValues final : EngineSettings {
    std::array<double, 3> korr{0.0, 0.0, 0.0};
    std::array<int, 3> filter{1, 1, 2};
    int leqSamples = 1800 * 8;
    int samplesLeqKurz = 10 * 8;
    int peakSamples = 2;
    bool useSecondIn = false;
    std::array<double, 3> limitCorrected{0.0, 0.0, 0.0};
    std::array<double, 3> warnCorrected{0.0, 0.0, 0.0};
    int saveIntervalSec = 10;
    int messDauerMin = 0;
    int inputAssign = 1;
    double rlz = 1.0;
    bool notificationsOn = true;

    double GetKorr(int slot) const override { return inSlots(slot) ? korr[slot] : -1.0; }
    int GetFilter(int slot) const override { return inSlots(slot) ? filter[slot] : 4; }
    int GetLeqSamples() const override { return leqSamples; }
    int GetSamplesLeqKurz() const override { return samplesLeqKurz; }
    int GetPeakSamples() const override { return peakSamples; }
    bool UseSecondIn() const override { return useSecondIn; }
    double GetLimitCorrected(int slot) const override { return inSlots(slot) ? limitCorrected[slot] : 0.0; }
    double GetWarnCorrected(int slot) const override { return inSlots(slot) ? warnCorrected[slot] : 0.0; }
    int GetSaveIntervalSec() const override { return saveIntervalSec; }
    int GetMessDauerMin() const override { return messDauerMin; }
    int InputAssign() const override { return inputAssign; }
    double RLZ() const override { return rlz; }
    bool NotificationsOn() const override { return notificationsOn; }

private:
    static bool inSlots(int slot) { return slot >= 0 && slot < 3; }
};

}  // namespace dezimo
