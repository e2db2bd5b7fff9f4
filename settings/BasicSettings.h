#pragma once
// The values of the basic settings dialog (`TGrundeinstellung`): the set-up of the measuring
// system that is confirmed once (setting "GrundEinstellung") and can be changed at any time. How
// they come from the settings and which of them go back on OK; the microphone count and the meter
// assignment take effect through the audio input and the meter (the main window's part).
//
// Plain values; user-interface thread (the settings model lives there).

#include "settings/DezimoSettings.h"

namespace dezimo {

// The ranges of the reminder intervals, days.
inline constexpr int kMaxCalibrationIntervalDays = 360;
inline constexpr int kMaxFunctionTestIntervalDays = 133;

struct BasicSettingsValues {
    int mAnzahl = 1;          // microphones: 1, or 2 (a reference microphone too)
    int vuMode = 2;           // meter bars: 2 by function (measurement left), 1 reference left,
                              // 3 by input channel
    bool allowPw = true;      // "allowPW"
    bool forcePw = false;     // "forcePW"
    int precision = 2;        // "Precision": accuracy class 1, 2, 0 = not given
    bool kalOnStart = true;   // "kalOnStart"
    int kalIntervall = 30;    // "kalIntervall", 1..360 days
    bool kalErinnern = true;  // "kalErinnern"
    bool offOnStart = true;   // "offOnStart"
    int offIntervall = 7;     // "offIntervall", 1..133 days
    bool offErinnern = true;  // "offErinnern"

    bool operator==(const BasicSettingsValues&) const = default;
};

// The dialog's values from the settings: two microphones when the input assignment is 3, the
// meter assignment 2 unless 1 or 3 is stored, the accuracy class 2 unless 0 or 1 is stored, the
// intervals clamped into their ranges.
BasicSettingsValues basicSettingsOf(const DezimoSettings& settings);

// A confirmed dialog asks before it changes the microphones only when the basic settings were
// confirmed before and the stored input assignment is a valid one (1 or 3).
bool basicSettingsConfirmedBefore(const DezimoSettings& settings);

// OK: the password flags, the accuracy class, the reminder flags and intervals into the settings,
// and the basic settings marked as confirmed. The meter assignment and the microphones are left
// to the caller (they need the meter and the audio input).
void takeOverBasicSettings(const BasicSettingsValues& values, DezimoSettings& settings);

}  // namespace dezimo
