#pragma once
// A regulation ("Messvorschrift") and its record, the preset: what a measurement evaluates and
// against which numbers. Three slots (rating Leq, short Leq, peak or time-weighted level), each
// with weighting, duration, warning level, limit and status, plus procedure flags, decimals and a
// bilingual name. Plain values; any thread.

#include <array>
#include <string>

#include "common/DateTime.h"
#include "records/DzmRecords.h"  // the weighting codes kFilterA, kFilterC, kFilterZ

namespace dezimo {

// One measurement slot; the field names are the keys of the preset files.
struct TPresetMessung {
    int ART = 1;         // 1 equivalent level (slots 1 and 2), 2 level with time weighting (slot 3)
    int Filter = 1;      // 1 A, 2 C, 4 Z; any other value is shown as unweighted
    int Dauer = 1800;    // LEQ: >0 fixed grid of n s, <=0 moving window of -n s, -2 whole measurement;
                         // LEQ_K: seconds (sign ignored); PEAK: time weighting code 2, 1680, 6000, 48000
                         // (moving windows), -6000, -48000, -1680 (IEC 61672-1 F, S, I)
    double Gelb = 95.0;  // warning level, dB
    double Rot = 99.0;   // limit, dB
    int Status = 2;      // 0 off, 1 for information only, 2 limit monitored

    bool operator==(const TPresetMessung&) const = default;
};

inline constexpr int kSlotLeq = 0;
inline constexpr int kSlotLeqK = 1;
inline constexpr int kSlotPeak = 2;

inline constexpr int kStatusOff = 0;
inline constexpr int kStatusInformation = 1;
inline constexpr int kStatusMonitored = 2;

// Dauer of the LEQ slot for the equivalent level of the whole measurement.
inline constexpr int kDauerWholeMeasurement = -2;

// Time weighting codes of the PEAK slot (time constants in samples at 48 kHz).
inline constexpr int kTimeWeightingPeak = 2;
inline constexpr int kTimeWeightingImpulse = 1680;
inline constexpr int kTimeWeightingFast = 6000;
inline constexpr int kTimeWeightingSlow = 48000;
// The exponential time weightings of IEC 61672-1 (negative time constants in samples).
inline constexpr int kTimeWeightingIecFast = kPeakWeightingIecFast;
inline constexpr int kTimeWeightingIecSlow = kPeakWeightingIecSlow;
inline constexpr int kTimeWeightingIecImpulse = kPeakWeightingIecImpulse;

struct TDZPreset {
    std::array<TPresetMessung, 3> messungen{};  // LEQ, LEQ_K, PEAK
    std::string vor;                            // regulation name stored into each measurement record
    std::string InfoD;                          // German display name
    std::string InfoE;                          // English display name
    std::string fn;                             // file the preset was loaded from; empty for the built-in one
    bool offCheck = true;                       // function test after the measurement required
    bool kalAb = true;                          // a calibration older than a day must be renewed
    int naKoS = 0;                              // decimal places of level values: 0, 1 or 2
    bool checkH = true;                         // check the input headroom before a measurement
    bool isUser = false;                        // a user preset
    bool endDirect = false;        // end without the end-of-measurement window (only while !offCheck)
    bool linkLeqK = true;          // the short Leq uses weighting and levels of the LEQ slot
    TDateTime lastModDate = -1.0;  // last change; negative = unknown
    int leqColorMode = 1;          // 1 by the current value, 2 by the expected LEQ, 3 by the expected LEQ_K

    bool operator==(const TDZPreset&) const = default;
};

// Ids of the preset handler; 0..n-1 are the presets found in the folders.
inline constexpr int kPresetDin = -3;
inline constexpr int kPresetUser = -2;
inline constexpr int kPresetCurrent = -1;

// The slot values a preset file or the settings give when a key is missing.
TPresetMessung defaultSlot(int slot);

// The built-in regulation after DIN 15905-5: LAeq 30 min grid 99 dB(A) monitored, LAeq 10 s for
// information, LCpeak 135 dB(C) monitored.
TDZPreset dinPreset();

}  // namespace dezimo
